/*
 * Checks the file helpers against real files in a scratch folder: the program's folder, existence,
 * sizes, reading text and deleting trees. Each test builds its own files through narrow paths,
 * then calls the helpers mostly with the wide form of the same paths. Names with spaces, quotes
 * and Chinese characters are included so that the conversion between the two forms is exercised
 * too.
 */
#include "common/filehelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratchdir.h"
#include "win/module.h"
#include "win/text.h"

namespace {

TEST(GetExeDir, IsTheRunningProgramsFolderWithATrailingSeparator) {
    CDuiString dir = GetExeDir();
    std::wstring exe = win::GetModuleFileName();
    ASSERT_FALSE(dir.IsEmpty());
    EXPECT_EQ(dir.GetAt(dir.GetLength() - 1), L'/');
    // The folder must be a prefix of the program's path, and no separator may follow it, which
    // together make it the innermost folder.
    EXPECT_EQ(exe.substr(0, static_cast<size_t>(dir.GetLength())), dir.str());
    EXPECT_EQ(exe.find(L'/', static_cast<size_t>(dir.GetLength())), std::wstring::npos);
}

TEST(FileExists, CountsOnlyFilesThatOpenForWriting) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("plain.jpg"), "x"));
    ASSERT_TRUE(WriteFile(tmp.file("readonly.jpg"), "x"));
    // Mode 0444 leaves the file readable but not writable, which is what separates the two
    // existence helpers below.
    chmod(tmp.file("readonly.jpg").c_str(), 0444);
    mkdir(tmp.file("folder").c_str(), 0755);
    ASSERT_TRUE(WriteFile(tmp.file("my \"quoted\" 图片.png"), "x"));

    EXPECT_TRUE(FileExists(tmp.wfile("plain.jpg")));
    EXPECT_TRUE(FileExists(tmp.wfile("my \"quoted\" 图片.png")));
    EXPECT_FALSE(FileExists(tmp.wfile("readonly.jpg")));
    EXPECT_FALSE(FileExists(tmp.wfile("folder")));
    EXPECT_FALSE(FileExists(tmp.wfile("missing.jpg")));
    EXPECT_FALSE(FileExists(L""));

    // Unlike FileExists, this helper accepts a file that cannot be written.
    EXPECT_TRUE(FileExistsUtf8(tmp.wfile("readonly.jpg")));
    EXPECT_FALSE(FileExistsUtf8(tmp.wfile("missing.jpg")));
}

TEST(FileSizes, AreTheByteCountOrZero) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("seven.bin"), "1234567"));
    ASSERT_TRUE(WriteFile(tmp.file("a b 'c' \"d\" 图.bin"), "abc"));
    ASSERT_TRUE(WriteFile(tmp.file("empty.bin"), ""));
    mkdir(tmp.file("dir").c_str(), 0755);

    EXPECT_EQ(GetFileBytes(tmp.wfile("seven.bin")), 7);
    EXPECT_EQ(GetFileBytes(tmp.wfile("a b 'c' \"d\" 图.bin")), 3);
    // An empty file, a missing one and a folder all give 0, so a caller cannot tell them apart by
    // size.
    EXPECT_EQ(GetFileBytes(tmp.wfile("empty.bin")), 0);
    EXPECT_EQ(GetFileBytes(tmp.wfile("missing")), 0);
    EXPECT_EQ(GetFileBytes(tmp.wfile("dir")), 0);
    EXPECT_EQ(GetFileLength(tmp.file("seven.bin").c_str()), 7);
    EXPECT_EQ(GetFileLength(tmp.file("missing").c_str()), 0);
    EXPECT_EQ(GetFileLengthW(tmp.wfile("a b 'c' \"d\" 图.bin")), 3);
}

TEST(FileSizes, APathLongerThanTheNarrowBufferIsCutAndNotFound) {
    ScratchDir tmp;
    std::string deep = tmp.path();
    // Each round adds one level of 51 bytes, so every single name stays short while the whole path
    // passes 600 bytes.
    while (deep.size() < 600) {
        deep += std::string(50, 'd') + "/";
        mkdir(deep.c_str(), 0755);
    }
    ASSERT_TRUE(WriteFile(deep + "f.bin", "12345"));
    // The same existing file of five bytes is 0 to one helper and 5 to the other: only
    // GetFileLengthW copes with the long path.
    EXPECT_EQ(GetFileBytes(win::FromUtf8(deep + "f.bin")), 0);
    EXPECT_EQ(GetFileLengthW(win::FromUtf8(deep + "f.bin")), 5);
}

TEST(ReadUtf8File, ReportsEachFailureByItsCode) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("text.txt"), "图片 ok"));
    ASSERT_TRUE(WriteFile(tmp.file("empty.txt"), ""));
    // The old content shows that a read replaces the text rather than appending to it.
    CDuiString text = L"old";
    EXPECT_EQ(ReadUtf8File(tmp.wfile("text.txt"), text), 0u);
    EXPECT_EQ(text, L"图片 ok");
    // An empty file counts as a failure with a code of its own, and the text is cleared.
    EXPECT_EQ(ReadUtf8File(tmp.wfile("empty.txt"), text), 5u);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(ReadUtf8File(tmp.wfile("missing.txt"), text), 2u);
}

TEST(DeleteFolder, RemovesAFolderTreeButNothingElse) {
    ScratchDir tmp;
    ASSERT_EQ(mkdir(tmp.file("tree").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(tmp.file("tree/sub").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(tmp.file("tree/sub/f"), "x"));
    ASSERT_TRUE(WriteFile(tmp.file("outside"), "x"));
    // The link inside the tree points to a file beside it. Deleting the tree must remove the link
    // without following it, which the last check proves.
    ASSERT_EQ(symlink(tmp.file("outside").c_str(), tmp.file("tree/link").c_str()), 0);

    EXPECT_TRUE(IsDirectory(tmp.wfile("tree")));
    EXPECT_FALSE(IsDirectory(tmp.wfile("outside")));
    EXPECT_FALSE(DeleteFolder(tmp.wfile("outside")));
    EXPECT_FALSE(DeleteFolder(L""));
    // A trailing separator is accepted. The refused calls before this one must have left the tree
    // and the outside file in place.
    EXPECT_TRUE(DeleteFolder(tmp.wfile("tree/")));
    EXPECT_FALSE(std::filesystem::exists(tmp.file("tree")));
    EXPECT_TRUE(std::filesystem::exists(tmp.file("outside")));
}

}  // namespace
