/*
 * Checks the version text and the form of the log lines. The log case writes to the real file
 * beside the test program, which can hold lines of earlier runs, so it picks out its own by a
 * marker and by line number.
 */
#include "common/versiontext.h"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "common/logfile.h"
#include "win/module.h"
#include "win/text.h"

namespace {

TEST(GetVersionText, ShowsTheFileVersionOfTheProgramsBlock) {
    EXPECT_EQ(GetVersionText(), L"(V2.0.0.3)");
}

TEST(LogFile, AppendsOneStampedLinePerWriteInLogsBesideTheProgram) {
    LogFile log;
    std::wstring exe = win::GetModuleFileName();
    std::wstring expected =
        exe.substr(0, exe.rfind(L'/')) + L"/Logs/" + exe.substr(exe.rfind(L'/') + 1) + L".log";
    ASSERT_EQ(log.Path(), expected);
    // The process id tells this line from those of earlier runs.
    std::string marker = "marker-" + std::to_string(getpid());
    log.Write(win::FromUtf8(marker).c_str(), L"src.cpp", 42);
    log.Write(std::wstring(600, L'x').c_str(), L"src.cpp", 43);

    std::ifstream in(win::ToUtf8(log.Path()), std::ios::binary);
    std::string line, found, longLine;
    // getline removes the \n but leaves the \r. A later match replaces an earlier one, so the
    // newest line is checked.
    while (std::getline(in, line)) {
        if (line.find(marker) != std::string::npos) found = line;
        if (line.find("Line:43") != std::string::npos) longLine = line;
    }
    ASSERT_FALSE(found.empty());
    // "yyyymmdd hh:mm:ss  src.cpp  Line:42  marker\r"
    EXPECT_EQ(found.substr(8, 1), " ");
    // The stamp takes 17 characters: 8 for the date, a blank and 8 for the time.
    EXPECT_EQ(found.substr(17), "  src.cpp  Line:42  " + marker + "\r");
    // The 1 stands for the \n that getline took away.
    EXPECT_EQ(longLine.size() + 1, 499u);  // the line end survives the cut
}

}  // namespace
