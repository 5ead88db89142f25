/*
 * Checks moving and deleting on a real scratch folder, comparing the return value, the last error
 * and what is then on disk. The error is read right after the failing call, before another call
 * can change it.
 */
#include "win/fileops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scratchdir.h"
#include "win/errors.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    // Unlike stat, lstat does not follow a link, so one whose target is missing still counts as
    // there.
    return lstat(path.c_str(), &st) == 0;
}

TEST(MoveFile, RenamesButNeverReplaces) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("a.jpg"), "a"));
    ASSERT_TRUE(WriteFile(tmp.file("b.jpg"), "b"));
    // Points to nothing, yet its name is taken.
    ASSERT_EQ(symlink("nowhere", tmp.file("link.jpg").c_str()), 0);

    // The last name is the source itself, which is refused like any other.
    for (const char* taken : {"b.jpg", "link.jpg", "a.jpg"}) {
        EXPECT_FALSE(win::MoveFileW(tmp.wfile("a.jpg"), tmp.wfile(taken))) << taken;
        EXPECT_EQ(win::GetLastError(), ERROR_ALREADY_EXISTS) << taken;
    }
    EXPECT_EQ(ReadFile(tmp.file("a.jpg")), "a");
    EXPECT_EQ(ReadFile(tmp.file("b.jpg")), "b");

    // The \xff is not valid UTF-8, so the name must pass through the wide form and back unharmed.
    const std::string odd = "new\nline \"q\" \xE5\x9B\xBE\xff.jpg";
    ASSERT_TRUE(win::MoveFileW(tmp.wfile("a.jpg"), tmp.wfile(odd)));
    EXPECT_FALSE(Exists(tmp.file("a.jpg")));
    EXPECT_EQ(ReadFile(tmp.file(odd)), "a");

    EXPECT_FALSE(win::MoveFileW(tmp.wfile("gone.jpg"), tmp.wfile("c.jpg")));
    EXPECT_EQ(win::GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(DeleteFile, RemovesFilesAndLinksNotFolders) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("target"), "t"));
    ASSERT_EQ(symlink("target", tmp.file("link").c_str()), 0);
    ASSERT_EQ(mkdir(tmp.file("dir").c_str(), 0700), 0);

    // Only the link goes; its target keeps its content.
    EXPECT_TRUE(win::DeleteFileW(tmp.wfile("link")));
    EXPECT_EQ(ReadFile(tmp.file("target")), "t");
    EXPECT_TRUE(win::DeleteFileW(tmp.wfile("target")));
    EXPECT_FALSE(Exists(tmp.file("target")));

    EXPECT_FALSE(win::DeleteFileW(tmp.wfile("dir")));
    EXPECT_EQ(win::GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Exists(tmp.file("dir")));
    EXPECT_FALSE(win::DeleteFileW(tmp.wfile("target")));
    EXPECT_EQ(win::GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
