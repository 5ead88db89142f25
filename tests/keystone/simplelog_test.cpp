/*
 * Writes entries through CSimpleLog to files in scratch folders and reads them back through
 * Entries, which checks and strips the time stamps, so that the tests compare just the text behind
 * them. Covered are the column layout, the cutting of long formatted messages, the size limit
 * applied when a path is set, and writing from several threads.
 */
#include "keystone/simplelog.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "keystone/file.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

// The entries of a log file without their time stamps; each time stamp is
// checked on the way.
std::vector<std::string> Entries(const std::string& path) {
    // Matches 25 characters: 10 for the date, 8 for the time, 3 for the milliseconds and 4 spaces.
    // Entries drops one more character after them unchecked, hence the 26.
    static const std::regex kTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{3}  )");
    std::vector<std::string> entries;
    std::string text = ReadFile(path);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = text.substr(start, end - start);
        EXPECT_TRUE(line.size() >= 26 && std::regex_match(line.substr(0, 25), kTime)) << line;
        entries.push_back(line.size() >= 26 ? line.substr(26) : line);
    }
    // After the loop, start lies behind the last "\r\n"; it equals the size only if no unfinished
    // line follows. An empty file passes with 0.
    EXPECT_EQ(start, text.size()) << "a last line without its end";
    return entries;
}

TEST(SimpleLog, EntriesLineUpTheirMessages) {
    ScratchDir tmp;
    CSimpleLog log;
    log.SetPath(tmp.file("simple.log"));
    log.Write("abcde", "f", 12, "msg");
    log.Write("", "func", 7, "no file");
    log.Write("a.cpp", "f", 0, "no line");
    log.Write(std::string(70, 's').c_str(), std::string(10, 'f').c_str(), 99, "long names");
    log.Write(nullptr, nullptr, -3, "bare");
    log.Write("a", "b", 1, "");
    log.Write("a", "b", 1, static_cast<const char*>(nullptr));
    log.Write("a", "b", 1, L"\u56FE\u7247");
    log.Write("a", "b", 1, L"");
    EXPECT_EQ(Entries(tmp.file("simple.log")),
              (std::vector<std::string>{
                  "abcde" + std::string(72, ' ') + "f 12: msg",
                  "func 7: no file",
                  "a.cpp" + std::string(73, ' ') + "f no line",
                  std::string(70, 's') + std::string(10, 'f') + " 99: long names",
                  "bare",
                  "a" + std::string(77, ' ') + "b 1: \xE5\x9B\xBE\xE7\x89\x87",
              }));
}

TEST(SimpleLog, FormattedMessagesAreCut) {
    ScratchDir tmp;
    CSimpleLog log;
    log.SetPath(tmp.file("simple.log"));
    log.ScanfWrite("", "", 0, "%s=%d", "n", 5);
    log.ScanfWrite("", "", 0, L"%ls=%d", L"\u56FE", 6);
    log.ScanfWrite("", "", 0, "%s", std::string(5000, 'x').c_str());
    log.ScanfWrite("", "", 0, L"%ls", std::wstring(5000, L'y').c_str());
    // A cut never splits a character: 511 of two bytes each fit.
    std::string wide;
    for (int i = 0; i < 600; ++i) wide += "\xC3\xA9";
    log.ScanfWrite("", "", 0, "%s", wide.c_str());
    auto entries = Entries(tmp.file("simple.log"));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0], "n=5");
    EXPECT_EQ(entries[1], "\xE5\x9B\xBE=6");
    EXPECT_EQ(entries[2], std::string(1023, 'x'));
    EXPECT_EQ(entries[3], std::string(1023, 'y'));
    // The limit is 1023 bytes, but the last one would hold only half of the 512th character, so it
    // stays unused.
    EXPECT_EQ(entries[4].size(), 1022u);
}

TEST(SimpleLog, InitEmptiesOnlyALogOverTheLimit) {
    ScratchDir tmp;
    for (auto [size, emptied] : {std::pair{10485760, false}, std::pair{10485761, true}}) {
        std::string path = tmp.file("sized.log");
        ASSERT_TRUE(WriteFile(path, ""));
        // Grows the file to the wanted size without writing that much data. 10485760 is 0xA00000,
        // the limit itself, and is kept; one byte more is emptied by SetPath.
        ASSERT_EQ(truncate(path.c_str(), size), 0);
        CSimpleLog log;
        EXPECT_EQ(log.GetMaxLogFileSize(), 0u);
        log.SetPath(path);
        EXPECT_EQ(log.GetMaxLogFileSize(), 0xA00000u);
        EXPECT_EQ(log.GetLogFileSize(), emptied ? 0u : static_cast<unsigned long>(size)) << size;
    }
    CSimpleLog missing;
    missing.SetPath(tmp.file("no/such/folder/x.log"));
    EXPECT_EQ(missing.GetLogFileSize(), 0u);
    missing.Write("a", "b", 1, "lost");  // nothing to open: nothing happens
}

TEST(SimpleLog, GlobalLogLiesBesideTheProgram) {
    EXPECT_EQ(g_log.GetPath(), win::ToUtf8(File::Directory(L"")) + "/simple.log");
    CSimpleLog copy = g_log;
    EXPECT_EQ(copy.GetPath(), g_log.GetPath());
}

TEST(SimpleLog, EntriesFromManyThreadsNeverInterleave) {
    ScratchDir tmp;
    // Two objects on one file: a lock held per object would not keep their entries apart.
    CSimpleLog first, second;
    first.SetPath(tmp.file("shared.log"));
    second.SetPath(tmp.file("shared.log"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run.
        threads.emplace_back([&, t] {
            CSimpleLog& log = t % 2 ? first : second;
            for (int i = 0; i < 200; ++i)
                log.Write("t.cpp", "run", t + 1, std::string(300, 'a' + t).c_str());
        });
    }
    for (auto& thread : threads) thread.join();
    auto entries = Entries(tmp.file("shared.log"));
    ASSERT_EQ(entries.size(), 800u);
    // Each message repeats one letter 300 times, so a piece of another thread's entry inside it
    // would break the match.
    std::regex whole(R"(t\.cpp {71}run [1-4]: (a{300}|b{300}|c{300}|d{300}))");
    for (const auto& entry : entries) EXPECT_TRUE(std::regex_match(entry, whole));
}

}  // namespace
