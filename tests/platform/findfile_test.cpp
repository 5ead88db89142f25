#include "win/findfile.h"

#include <sys/stat.h>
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
    mkdir(tmp.file("dir").c_str(), 0755);
    ASSERT_EQ(symlink("b.jpg", tmp.file("link").c_str()), 0);

    auto all = win::FindFiles(tmp.wpath() + L"*.*");
    ASSERT_EQ(all.size(), 6u);
    const std::pair<const wchar_t*, DWORD> expected[] = {
        {L".dot", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
        {L"A.png", FILE_ATTRIBUTE_ARCHIVE},
        {L"b.jpg", FILE_ATTRIBUTE_ARCHIVE},
        {L"dir", FILE_ATTRIBUTE_DIRECTORY},
        {L"link", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
        {L"ro", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
    };
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].name, expected[i].first);
        EXPECT_EQ(all[i].attributes, expected[i].second) << i;
    }

    // The folder's own entries, first when asked for, are plain folders.
    auto withDots = win::FindFiles(tmp.wpath() + L"*", win::DotEntries::Yield);
    ASSERT_EQ(withDots.size(), 8u);
    EXPECT_EQ(withDots[0].name, L".");
    EXPECT_EQ(withDots[1].name, L"..");
    EXPECT_EQ(withDots[0].attributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(withDots[1].attributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(withDots[2].name, L".dot");

    auto jpgs = win::FindFiles(tmp.wpath() + L"*.JPG");
    ASSERT_EQ(jpgs.size(), 1u);
    EXPECT_EQ(jpgs[0].name, L"b.jpg");
    EXPECT_TRUE(win::FindFiles(tmp.wpath() + L"nowhere/*.*").empty());
}

}  // namespace
