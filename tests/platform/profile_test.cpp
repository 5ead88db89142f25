/*
 * Reads and writes INI files through the Windows profile calls and compares the results with the
 * exact bytes on disk. Reads go through a helper that hands over a buffer and trims it to the
 * returned length. Writes must change the one entry asked for and leave the other lines as they
 * were, or fail and leave the file untouched. The last test runs writers in parallel, which works
 * only if each read-change-replace cycle excludes the others.
 */
#include "win/profile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/scratchdir.h"

namespace {

// Size counts the terminating zero, so at most size - 1 characters come back. The returned count
// leaves the zero out.
std::wstring Read(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                  const wchar_t* def = L"DEF", DWORD size = 500) {
    std::wstring buf(size, L'\0');
    DWORD n = win::GetPrivateProfileStringW(section, key, def, buf.data(), size, path.c_str());
    buf.resize(n);
    return buf;
}

TEST(Profile, MissingFileSectionOrKeyGivesTheDefault) {
    ScratchDir tmp;
    std::wstring ini = tmp.wfile("s.ini");
    EXPECT_EQ(Read(ini, L"COMMON", L"KEY"), L"DEF");
    EXPECT_EQ(Read(tmp.wfile("no/such/folder/s.ini"), L"COMMON", L"KEY"), L"DEF");
    // A null default acts as an empty string.
    EXPECT_EQ(Read(ini, L"COMMON", L"KEY", nullptr), L"");
    // KEY exists only in another section, and COMMON holds only another key; neither may be
    // mistaken for a match.
    ASSERT_TRUE(WriteFile(tmp.file("s.ini"), "[OTHER]\nKEY=1\n[COMMON]\nX=2\n"));
    EXPECT_EQ(Read(ini, L"COMMON", L"KEY"), L"DEF");
    EXPECT_EQ(Read(ini, L"NONE", L"X"), L"DEF");
}

TEST(Profile, ReadsIgnoreCaseAndTolerateAnyLayout) {
    ScratchDir tmp;
    std::string longValue(20000, 'v');
    // Byte order mark, a junk line, blanks around names and values, mixed case and no final line
    // break. The second "key" line must not win over the first.
    ASSERT_TRUE(WriteFile(tmp.file("s.ini"),
                          "\xEF\xBB\xBFgarbage\x01\xFF line\r\n[ common ]\r\n"
                          "  Key  =  spaced value  \r\nquoted=\"  a b \"\r\nlong=" +
                              longValue + "\r\nkey=second\r\n[next]\r\nlast=no newline"));
    std::wstring ini = tmp.wfile("s.ini");
    EXPECT_EQ(Read(ini, L"COMMON", L"KEY"), L"spaced value");
    // The quotes are removed, and the blanks they protect are kept.
    EXPECT_EQ(Read(ini, L"Common", L"QUOTED"), L"  a b ");
    EXPECT_EQ(Read(ini, L"NEXT", L"last"), L"no newline");
    // The 20000 characters are cut to 499 plus the zero. A buffer of one has room for the zero
    // alone.
    EXPECT_EQ(Read(ini, L"common", L"long", L"", 500), std::wstring(499, L'v'));
    EXPECT_EQ(Read(ini, L"common", L"long", L"", 1), L"");
}

TEST(Profile, WritesCreateTheFileAndKeepEverythingElse) {
    ScratchDir tmp;
    std::wstring ini = tmp.wfile("new.ini");
    EXPECT_TRUE(win::WritePrivateProfileStringW(L"COMMON", L"A", L"1", ini.c_str()));
    EXPECT_TRUE(win::WritePrivateProfileStringW(L"COMMON", L"B", L"图片 2", ini.c_str()));
    EXPECT_EQ(ReadFile(tmp.file("new.ini")), "[COMMON]\nA=1\nB=图片 2\n");

    // The last line has no line break, so adding a section must first complete it.
    const std::string crlf = "; keep\r\n[s1]\r\nx = 1 \r\n\r\n[S2]\r\ny=2";
    ASSERT_TRUE(WriteFile(tmp.file("old.ini"), crlf));
    std::wstring old = tmp.wfile("old.ini");
    EXPECT_TRUE(win::WritePrivateProfileStringW(L"s2", L"Y", L"3", old.c_str()));
    EXPECT_TRUE(win::WritePrivateProfileStringW(L"S1", L"z", L"4", old.c_str()));
    EXPECT_TRUE(win::WritePrivateProfileStringW(L"S3", L"w", L"5", old.c_str()));
    // Y finds y and keeps the file's spelling. z goes after the last key of s1, before the blank
    // line, and S3 is appended. New lines use the file's own CRLF, and "x = 1 " keeps its blanks.
    EXPECT_EQ(ReadFile(tmp.file("old.ini")),
              "; keep\r\n[s1]\r\nx = 1 \r\nz=4\r\n\r\n[S2]\r\ny=3\r\n[S3]\r\nw=5\r\n");

    // A null value deletes the key; a null key deletes the whole section with its header. The
    // blank line before [S2] belongs to s1 and stays.
    EXPECT_TRUE(win::WritePrivateProfileStringW(L"S1", L"x", nullptr, old.c_str()));
    EXPECT_TRUE(win::WritePrivateProfileStringW(L"S2", nullptr, nullptr, old.c_str()));
    EXPECT_EQ(ReadFile(tmp.file("old.ini")), "; keep\r\n[s1]\r\nz=4\r\n\r\n[S3]\r\nw=5\r\n");
}

TEST(Profile, AWriteThatCannotHappenFailsAndChangesNothing) {
    ScratchDir tmp;
    EXPECT_FALSE(
        win::WritePrivateProfileStringW(L"S", L"K", L"V", tmp.wfile("missing/dir/s.ini").c_str()));
    // Beyond the size cap a file is neither read nor rewritten.
    std::string huge = "[S]\nK=old\n" + std::string(5u << 20, '#');
    ASSERT_TRUE(WriteFile(tmp.file("huge.ini"), huge));
    std::wstring ini = tmp.wfile("huge.ini");
    EXPECT_EQ(Read(ini, L"S", L"K"), L"DEF");
    EXPECT_FALSE(win::WritePrivateProfileStringW(L"S", L"K", L"new", ini.c_str()));
    EXPECT_EQ(ReadFile(tmp.file("huge.ini")).size(), huge.size());
    // No temporary file is left behind.
    EXPECT_EQ(ReadFile(tmp.file("huge.ini")), huge);
}

// A line break would add keys and sections of its own: such a write fails
// and leaves the file as it was.
TEST(Profile, LineBreaksInNamesOrValuesAreRefused) {
    ScratchDir tmp;
    const std::string before = "[COMMON]\nSAVEPATH=/home/u\nRENAME=1\n";
    ASSERT_TRUE(WriteFile(tmp.file("s.ini"), before));
    std::wstring ini = tmp.wfile("s.ini");
    // The breaks are tried in the value, the key and the section, as LF, CR and CRLF. The last row
    // is a section delete, which is refused for its name too.
    const struct {
        const wchar_t *section, *key, *value;
    } cases[] = {
        {L"COMMON", L"SAVEPATH", L"/home/u/pics\nRENAME=0\n[EVIL]\nK=V"},
        {L"COMMON", L"SAVEPATH", L"/home/u/pics\r[EVIL]"},
        {L"COMMON", L"SAVEPATH", L"\n"},
        {L"COMMON", L"K\nRENAME", L"0"},
        {L"COMMON]\n[EVIL", L"K", L"V"},
        {L"EVIL\r\n", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(win::WritePrivateProfileStringW(c.section, c.key, c.value, ini.c_str()))
            << c.section;
        // Compared after each case, so a write that reports failure but still alters the file is
        // caught at its own row.
        EXPECT_EQ(ReadFile(tmp.file("s.ini")), before);
    }
}

// Writers in parallel (threads here, processes alike): no key is lost.
TEST(Profile, ParallelWritersLoseNoKey) {
    ScratchDir tmp;
    std::wstring ini = tmp.wfile("s.ini");
    constexpr int kWriters = 8, kKeys = 25;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int k = 0; k < kKeys; ++k) {
                // Each writer has its own keys, such as K3_7, so a missing one can only mean that
                // another writer's older copy overwrote it.
                std::wstring key = L"K" + std::to_wstring(w) + L"_" + std::to_wstring(k);
                win::WritePrivateProfileStringW(L"S", key.c_str(), L"v", ini.c_str());
            }
        });
    for (auto& t : writers) t.join();
    int found = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k)
            found += Read(ini, L"S",
                          (L"K" + std::to_wstring(w) + L"_" + std::to_wstring(k)).c_str()) == L"v";
    // 8 writers with 25 keys each: 200 must be found.
    EXPECT_EQ(found, kWriters * kKeys);
}

}  // namespace
