/*
 * Checks the two folder listings: one picks images by extension, the other lists plain writable
 * files. Both fill an array with pointers to strings that the caller must free, which Drain does
 * while copying the names out for comparison.
 */
#include "common/folderlist.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/scratchdir.h"

namespace {

// Takes the strings out of the array, freeing them.
std::vector<std::wstring> Drain(DuiLib::CStdPtrArray& array) {
    std::vector<std::wstring> names;
    for (int i = 0; i < array.GetSize(); ++i) {
        // The array holds untyped pointers and does not free the strings, so each is taken over
        // here.
        std::unique_ptr<CDuiString> s(static_cast<CDuiString*>(array.GetAt(i)));
        names.push_back(s->str());
    }
    // The pointers are dangling by now and must not stay in the array.
    array.Empty();
    return names;
}

TEST(ListImageFiles, AcceptsTheSevenExtensionsInAnyCaseInAscendingOrder) {
    ScratchDir tmp;
    // The names c.tiff, d.jpe and noext must be left out.
    for (const char* name : {"b.Heic", "A.JPG", "c.tiff", "d.jpe", "noext", "e.png", "f g.bmp"})
        ASSERT_TRUE(WriteFile(tmp.file(name), "x"));
    // This folder is expected in the result: the image listing goes by name alone.
    mkdir(tmp.file("folder.jpg").c_str(), 0755);

    DuiLib::CStdPtrArray array;
    array.Add(nullptr);  // emptied first, not freed
    EXPECT_EQ(ListImageFiles(tmp.wpath() + L"*.*", array), 0);
    EXPECT_EQ(Drain(array), (std::vector<std::wstring>{L"A.JPG", L"b.Heic", L"e.png", L"f g.bmp",
                                                       L"folder.jpg"}));

    EXPECT_EQ(ListImageFiles(tmp.wpath() + L"missing/*.*", array), 0);
    EXPECT_EQ(array.GetSize(), 0);
}

TEST(ListFolderFiles, ListsPlainWritableFilesInReverseOrder) {
    ScratchDir tmp;
    for (const char* name : {"a.jpg", "c.txt", "B", ".hidden", "readonly.png", "图 片.bmp"})
        ASSERT_TRUE(WriteFile(tmp.file(name), "x"));
    chmod(tmp.file("readonly.png").c_str(), 0444);
    mkdir(tmp.file("sub").c_str(), 0755);
    ASSERT_EQ(symlink(tmp.file("a.jpg").c_str(), tmp.file("link.jpg").c_str()), 0);

    DuiLib::CStdPtrArray array;
    std::wstring folder = tmp.wpath();
    folder.pop_back();  // without the trailing separator
    // The order ignores case: by code value B would come before a, and so last in this reversed
    // list. The hidden file, the read-only file and the subfolder are left out.
    ListFolderFiles(folder, array);
    // A link to a plain file is listed as that file.
    EXPECT_EQ(Drain(array), (std::vector<std::wstring>{L"图 片.bmp", L"link.jpg", L"c.txt", L"B", L"a.jpg"}));

    ListFolderFiles(L"", array);
    EXPECT_EQ(array.GetSize(), 0);
}

}  // namespace
