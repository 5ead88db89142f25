/*
 * Checks where the program finds its tools and puts its temporary files: beside the executable, in
 * a private temporary folder or next to a source file. The last case creates a work folder beside
 * the test program and has to remove it again, or it would stay there after the run.
 */
#include "common/toolpaths.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "common/filehelpers.h"
#include "common/pathsplit.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

TEST(ToolPaths, LieBesideTheProgram) {
    CDuiString exeDir = GetExeDir();
    EXPECT_EQ(GetToolsDir(), exeDir + L"tools/");
    EXPECT_EQ(GetParamsDataPath(), exeDir + L"tools/params.data");
    EXPECT_EQ(GetParamsJpgPath(), exeDir + L"tools/params.jpg");
    EXPECT_EQ(GetTubeswapPath(), exeDir + L"qlv/Tubeswap");
    EXPECT_EQ(GetSystemDriveLetter(), L"/");
}

TEST(MakeUniqueTempName, SkipsEveryNameThatIsTaken) {
    ScratchDir tmp;
    CDuiString src = tmp.wfile("photo.png");
    // The source need not exist; its folder and extension are what count. The first choice has no
    // number, and numbering starts at 2 once that name is taken.
    EXPECT_EQ(MakeUniqueTempName(src), tmp.wfile("tmppmttmp.png"));
    ASSERT_TRUE(WriteFile(tmp.file("tmppmttmp.png"), "x"));
    // A read-only file is still there: it must not be picked.
    ASSERT_TRUE(WriteFile(tmp.file("tmppmttmp2.png"), "x"));
    chmod(tmp.file("tmppmttmp2.png").c_str(), 0444);
    EXPECT_EQ(MakeUniqueTempName(src), tmp.wfile("tmppmttmp3.png"));
    EXPECT_EQ(MakeUniqueTempName(tmp.wfile("noext")), tmp.wfile("tmppmttmp"));
}

TEST(PrivateTempPaths, LieInAFolderOnlyTheUserCanEnter) {
    CDuiString bmp = MakeTempBmpPath();
    std::string folder = win::ToUtf8(bmp.str());
    folder = folder.substr(0, folder.rfind('/'));
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The file's own folder is cut off as well: it is the level above that must have mode 0700,
    // which keeps other users from reaching what lies below.
    std::string parent = folder.substr(0, folder.rfind('/'));
    ASSERT_EQ(stat(parent.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(bmp.Find(L"tmttmp"), -1);

    CDuiString qlv = GetQlvTempPath(L"/in/my clip 1.mp4");
    // The blanks and the extension are dropped from the name.
    EXPECT_EQ(FileNameOf(qlv), L"myclip1");
}

TEST(QlvWorkDir, IsMadeBesideTheProgramAndRemovedWhole) {
    CDuiString dir = GetQlvWorkDir();
    EXPECT_EQ(dir, GetExeDir() + L"qlvwork/");
    EXPECT_TRUE(IsDirectory(dir));
    // By default .mp4 is added after .mov; with true it replaces .mov. The earlier dot in "a.b" is
    // part of the name either way.
    EXPECT_EQ(GetQlvOutputPath(L"/in/a.b.mov"), dir + L"a.b.mov.mp4");
    EXPECT_EQ(GetQlvOutputPath(L"/in/a.b.mov", true), dir + L"a.b.mp4");
    EXPECT_EQ(RemoveQlvWorkDir(), 0);
    EXPECT_FALSE(IsDirectory(dir));
}

}  // namespace
