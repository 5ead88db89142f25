/*
 * Runs a file search and copies the accepted names into the caller's array, choosing by extension
 * in one listing and by attribute word in the other.
 */
#include "common/folderlist.h"

#include <cwchar>

#include "common/pathsplit.h"
#include "win/findfile.h"

namespace {

constexpr const wchar_t* kImageExtensions[] = {L"heic", L"jpeg", L"png", L"bmp",
                                               L"tif",  L"ico",  L"jpg"};

bool IsListedImageExtension(const CDuiString& ext) {
    for (const wchar_t* known : kImageExtensions)
        if (ext.CompareNoCase(known) == 0) return true;
    return false;
}

}  // namespace

int ListImageFiles(const CDuiString& pattern, DuiLib::CStdPtrArray& array, const CDuiString&) {
    array.Empty();
    for (const auto& entry : win::FindFiles(pattern.str())) {
        CDuiString stem, ext;
        // The extension comes without its dot, so "A.JPG" is compared as "JPG"; a name without a
        // dot has an empty one and is left out.
        SplitExtension(CDuiString(entry.name), stem, ext);
        if (IsListedImageExtension(ext)) array.Add(new CDuiString(entry.name));
    }
    return 0;
}

void ListFolderFiles(CDuiString folder, DuiLib::CStdPtrArray& array) {
    array.Empty();
    // This test must come before AppendBackslash, which would turn an empty folder into "/" and
    // list the root.
    if (folder.IsEmpty()) return;
    AppendBackslash(folder);
    folder += L"*.*";
    for (const auto& entry : win::FindFiles(folder.str())) {
        bool plain = (entry.attributes == FILE_ATTRIBUTE_ARCHIVE && entry.name != L".." &&
                      entry.name != L".") ||
                     entry.attributes == FILE_ATTRIBUTE_NORMAL;
        if (plain) array.InsertAt(0, new CDuiString(entry.name));
    }
}
