/*
 * Pins down how paths are cut into folder, stem and extension, joined again and compared. The
 * helpers disagree on purpose-built inputs, mainly on whether a dot in a folder name counts and
 * what a path without a separator gives, so each rule has its own cases.
 */
#include "common/pathsplit.h"

#include <gtest/gtest.h>

namespace {

// One path and the three parts expected from it.
struct SplitCase {
    const wchar_t* path;
    const wchar_t* dir;
    const wchar_t* stem;
    const wchar_t* ext;
};

TEST(SplitPath, TakesTheLastSeparatorAndTheLastDotOfTheName) {
    // A bare "photo.jpg" has no separator and gives three empty parts, not a stem and an
    // extension.
    const SplitCase cases[] = {
        {L"/a.b/photo", L"/a.b/", L"photo", L""},
        {L"photo.jpg", L"", L"", L""},
        {L"/dir/", L"/dir/", L"", L""},
        {L"/dir/.png", L"/dir/", L"", L"png"},
        {L"/dir/a.tar.gz", L"/dir/", L"a.tar", L"gz"},
        {L"/my dir/\"q\" 图片.JPG", L"/my dir/", L"\"q\" 图片", L"JPG"},
        {L"/dir/name.", L"/dir/", L"name", L""},
    };
    for (const auto& c : cases) {
        // Preset so that a part left untouched would show up where an empty one is expected.
        CDuiString stem = L"x", ext = L"x", dir = L"x";
        SplitPath(c.path, stem, ext, dir);
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(stem, c.stem) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(SplitExtension, UsesTheLastDotOfTheWholeText) {
    CDuiString stem, ext;
    // The dot in the folder name is taken, as separators mean nothing here.
    SplitExtension(L"/a.b/photo", stem, ext);
    EXPECT_EQ(stem, L"/a");
    EXPECT_EQ(ext, L"b/photo");
    SplitExtension(L"noext", stem, ext);
    EXPECT_EQ(stem, L"noext");
    EXPECT_TRUE(ext.IsEmpty());
}

TEST(GetFileName, IsTheTextAfterTheLastSeparator) {
    CDuiString name = L"old";
    GetFileName(L"photo.jpg", name);
    EXPECT_EQ(name, L"photo.jpg");
    GetFileName(L"/x/y z.png", name);
    EXPECT_EQ(name, L"y z.png");
    GetFileName(L"/x/", name);
    EXPECT_TRUE(name.IsEmpty());
}

TEST(JoinPath, AddsOneSeparatorOnlyWhenNeeded) {
    EXPECT_EQ(JoinPath(L"", L"a.jpg"), L"a.jpg");
    EXPECT_EQ(JoinPath(L"/x", L"a.jpg"), L"/x/a.jpg");
    EXPECT_EQ(JoinPath(L"/x/", L"a.jpg"), L"/x/a.jpg");
    CDuiString path = L"/out";
    AppendBackslash(path);
    EXPECT_EQ(path, L"/out/");
    // A second call must change nothing.
    AppendBackslash(path);
    EXPECT_EQ(path, L"/out/");
}

TEST(PathParts, UncalledHelpersFollowTheSameRules) {
    EXPECT_EQ(FileNameOf(L"/a/b.c"), L"b.c");
    EXPECT_EQ(FileStemOf(L"/a.d/b"), L"b");
    EXPECT_EQ(FileStemOf(L"/a/b.c.d"), L"b.c");
    EXPECT_EQ(FolderOf(L"/a/b.c"), L"/a/");
    EXPECT_TRUE(FolderOf(L"b.c").IsEmpty());
    // ExtensionOf also looks at the whole path, while FileStemOf above ignores the folder's dot.
    EXPECT_EQ(ExtensionOf(L"/a.d/b"), L"d/b");
    CDuiString stem = L"x", ext = L"x";
    SplitFileName(L"b.c", stem, ext);
    // Without a separator both outputs are cleared, even for a name with a dot.
    EXPECT_TRUE(stem.IsEmpty() && ext.IsEmpty());
    SplitFileName(L"/a/b", stem, ext);
    EXPECT_EQ(stem, L"b");
    EXPECT_TRUE(ext.IsEmpty());
}

// The comparison ends with the first text, so swapping the arguments can turn 1 into 0 and the
// result is no ordering for a sort. "B" comes before "a" because 0x42 is less than 0x61.
TEST(CompareStr, ComparesCodeUnitsOverTheFirstTextOnly) {
    EXPECT_EQ(CompareStr(L"abc", L"ab"), 1);
    EXPECT_EQ(CompareStr(L"ab", L"abc"), 0);
    EXPECT_EQ(CompareStr(L"ab", L"ab"), 0);
    EXPECT_EQ(CompareStr(L"B", L"a"), -1);
    EXPECT_EQ(CompareStr(L"", L"z"), 0);
}

}  // namespace
