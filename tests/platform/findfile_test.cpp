/*
 * Fills scratch folders with files, folders and links, then checks what the Windows-style search
 * and attribute calls report for them. The search test pins the order of names, pattern matching
 * and attribute bits; the attribute tests pin that a link is described by its target. The last
 * test forks a child that gives up root, and learns its verdict through the exit code, since a
 * failed expectation in the child would not reach the parent's test run.
 */
#include "win/findfile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scratchdir.h"

namespace {

TEST(FindFiles, YieldsNamesInNtfsOrderWithWindowsAttributes) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("b.jpg"), ""));
    ASSERT_TRUE(WriteFile(tmp.file("A.png"), ""));
    ASSERT_TRUE(WriteFile(tmp.file(".dot"), ""));
    ASSERT_TRUE(WriteFile(tmp.file("ro"), ""));
    chmod(tmp.file("ro").c_str(), 0444);
    // Others may write it, its owner may not: read-only all the same.
    ASSERT_TRUE(WriteFile(tmp.file("groupwrite"), ""));
    chmod(tmp.file("groupwrite").c_str(), 0464);
    mkdir(tmp.file("dir").c_str(), 0755);
    ASSERT_EQ(symlink("b.jpg", tmp.file("link").c_str()), 0);
    ASSERT_EQ(symlink("dir", tmp.file("dirlink").c_str()), 0);
    // Nine entries are made but eight are expected: a link whose target does not exist is left out
    // of the search result.
    ASSERT_EQ(symlink("nowhere", tmp.file("dangling").c_str()), 0);

    // The pattern must also match names without a dot, such as "ro" and "dir", as it does on
    // Windows.
    auto all = win::FindFiles(tmp.wpath() + L"*.*");
    const std::pair<const wchar_t*, DWORD> expected[] = {
        {L".dot", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
        {L"A.png", FILE_ATTRIBUTE_ARCHIVE},
        {L"b.jpg", FILE_ATTRIBUTE_ARCHIVE},
        {L"dir", FILE_ATTRIBUTE_DIRECTORY},
        {L"dirlink", FILE_ATTRIBUTE_DIRECTORY},
        {L"groupwrite", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
        {L"link", FILE_ATTRIBUTE_ARCHIVE},
        {L"ro", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
    };
    // This has to stop the test on a mismatch, because the loop below indexes expected by the size
    // of the result.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].name, expected[i].first);
        EXPECT_EQ(all[i].attributes, expected[i].second) << i;
    }

    // The folder's own entries, first when asked for, are plain folders.
    auto withDots = win::FindFiles(tmp.wpath() + L"*", win::DotEntries::Yield);
    ASSERT_EQ(withDots.size(), std::size(expected) + 2);
    EXPECT_EQ(withDots[0].name, L".");
    EXPECT_EQ(withDots[1].name, L"..");
    EXPECT_EQ(withDots[0].attributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(withDots[1].attributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(withDots[2].name, L".dot");

    // Case is ignored in the pattern. "link" points to b.jpg but is not found, since the link's
    // own name is what gets matched.
    auto jpgs = win::FindFiles(tmp.wpath() + L"*.JPG");
    ASSERT_EQ(jpgs.size(), 1u);
    EXPECT_EQ(jpgs[0].name, L"b.jpg");
    EXPECT_TRUE(win::FindFiles(tmp.wpath() + L"nowhere/*.*").empty());
}

TEST(GetFileAttributes, ALinkIsWhatItPointsTo) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("photo.png"), ""));
    ASSERT_EQ(symlink("photo.png", tmp.file("photo link.png").c_str()), 0);
    // The target "." is resolved from the link's folder, so this is a link to the scratch folder
    // itself, despite its .png name.
    ASSERT_EQ(symlink(".", tmp.file("folder link.png").c_str()), 0);
    ASSERT_EQ(symlink("gone.png", tmp.file("dangling.png").c_str()), 0);
    ASSERT_EQ(symlink("photo.png", tmp.file(".hidden link.png").c_str()), 0);
    EXPECT_EQ(win::GetFileAttributes(tmp.wfile("photo link.png")), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(win::GetFileAttributes(tmp.wfile("folder link.png")), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(win::GetFileAttributes(tmp.wfile("dangling.png")), win::INVALID_FILE_ATTRIBUTES);
    // Hidden comes from the link's own leading dot, the rest from the target.
    EXPECT_EQ(win::GetFileAttributes(tmp.wfile(".hidden link.png")), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(win::GetFileAttributes(tmp.wfile("missing.png")), win::INVALID_FILE_ATTRIBUTES);
}

// A picture of another user, or on a write-protected card, is read-only
// to this user but carries no read-only flag: it is a plain file.
TEST(GetFileAttributes, WhoAsksDoesNotMatter) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to look as another user";
    ScratchDir tmp;
    // User 65534 must be able to pass through the folder; otherwise the lookup itself would fail
    // and the child would exit with 1.
    chmod(tmp.path().c_str(), 0755);
    ASSERT_TRUE(WriteFile(tmp.file("theirs.png"), ""));
    chmod(tmp.file("theirs.png").c_str(), 0644);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        // Exit code 100 means the switch failed, 101 that the file is still writable and the test
        // would prove nothing, 1 that the attributes were wrong.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        if (access(tmp.file("theirs.png").c_str(), W_OK) == 0) _exit(101);
        // _exit skips destructors, so the child does not remove the scratch folder the parent
        // still uses.
        _exit(win::GetFileAttributes(tmp.wfile("theirs.png")) == FILE_ATTRIBUTE_ARCHIVE ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
