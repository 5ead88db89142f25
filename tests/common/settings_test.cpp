/*
 * Checks how CommonSettings keeps the save path, the output quality and the rename flag in an ini
 * file beside the program. That file and the default output folder lie at fixed paths shared by
 * the cases, so the fixture removes both around each case, and the cases must not run at the same
 * time in one folder. Some cases write through the setters and others write raw text first, which
 * pins the file format in both directions.
 */
#include "common/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/filehelpers.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

// Each case starts without a settings file and leaves none behind.
class SettingsFile : public ::testing::Test {
protected:
    // Cleaning before the case as well clears what an aborted earlier run may have left.
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    static std::string IniPath() { return win::ToUtf8(IniFile().GetPath()); }
    static std::string DefaultFolder() {
        return win::ToUtf8((GetExeDir() + L"图片转换目录").str());
    }
    static void Clean() {
        // Neither call treats a path that does not exist as an error, so this also works for a
        // case that created nothing.
        std::filesystem::remove(IniPath());
        std::filesystem::remove_all(DefaultFolder());
    }
};

TEST_F(SettingsFile, IsTheProgramPathWithIniAppended) {
    // The test program has no extension: ".ini" is appended.
    EXPECT_EQ(IniPath(), win::ToUtf8((GetExeDir() + L"settings_tests.ini").str()));
}

TEST_F(SettingsFile, AFreshInstallGetsTheDefaultFolderCreatedAndStored) {
    CommonSettings settings;
    CDuiString path;
    settings.GetSavePath(path);
    EXPECT_EQ(win::ToUtf8(path.str()), DefaultFolder());
    EXPECT_TRUE(std::filesystem::is_directory(DefaultFolder()));
    // Asking for the path is enough to have the default stored; a new file gets plain LF line
    // ends.
    EXPECT_EQ(ReadFile(IniPath()), "[COMMON]\nSAVEPATH=" + DefaultFolder() + "\n");
    EXPECT_EQ(settings.GetOutputQuality(), 0);
    EXPECT_TRUE(settings.GetRename());
}

TEST_F(SettingsFile, StoredValuesComeBackUnchanged) {
    CommonSettings settings;
    settings.SetSavePath(L"/out dir/\"图\"/");
    settings.SetOutputQuality(85);
    settings.SetRename(false);
    CDuiString path;
    settings.GetSavePath(path);
    EXPECT_EQ(path, L"/out dir/\"图\"/");
    EXPECT_EQ(settings.GetOutputQuality(), 85);
    EXPECT_FALSE(settings.GetRename());
    // A stored path is used as it is, so the default folder is not created.
    EXPECT_FALSE(std::filesystem::exists(DefaultFolder()));
}

TEST_F(SettingsFile, ValuesAreReadAsTheProgramAlwaysHas) {
    struct Case {
        const char* rename;
        bool renameExpected;
        const char* quality;
        int qualityExpected;
    };
    // Of these texts just "0" turns rename off; an empty value counts as true. The quality is read
    // from the leading digits: "85abc" gives 85, text without digits gives 0, and 99999999999 is
    // held at 2147483647, the largest 32-bit int.
    const Case cases[] = {
        {"0", false, "85abc", 85},
        {"00", true, "abc", 0},
        {"no", true, "-5", -5},
        {"false", true, "", 0},
        {"", true, "99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        // The names here differ in case from the ones the setters write, so they must match
        // without regard to case.
        ASSERT_TRUE(WriteFile(IniPath(), std::string("[common]\r\nrename=") + c.rename +
                                             "\r\nOutputQuality=" + c.quality + "\r\n"));
        CommonSettings settings;
        EXPECT_EQ(settings.GetRename(), c.renameExpected) << c.rename;
        EXPECT_EQ(settings.GetOutputQuality(), c.qualityExpected) << c.quality;
    }
}

TEST_F(SettingsFile, AWriteKeepsEveryOtherLine) {
    const std::string before =
        "; written by hand\r\n[OTHER]\r\nkey=value\r\n\r\n[COMMON]\r\nRENAME=1\r\ngarbage line\r\n"
        "[LAST]\r\nx=1";
    ASSERT_TRUE(WriteFile(IniPath(), before));
    CommonSettings settings;
    settings.SetOutputQuality(70);
    settings.SetRename(false);
    // RENAME changes in its place, while the missing OUTPUTQUALITY goes to the end of its section,
    // before [LAST], with the CRLF of the other lines. The last line stays without a line end.
    EXPECT_EQ(ReadFile(IniPath()),
              "; written by hand\r\n[OTHER]\r\nkey=value\r\n\r\n[COMMON]\r\nRENAME=0\r\n"
              "garbage line\r\nOUTPUTQUALITY=70\r\n[LAST]\r\nx=1");
}

}  // namespace
