/*
 * Cuts and joins path text by index alone, without looking at the disk. SplitPath and
 * SplitFileName isolate the name before they call SplitExtension, so a dot in a folder's name is
 * not taken for an extension there. Functions with output parameters clear them before reading the
 * path, so an output must not be the same object as the input.
 */
#include "common/pathsplit.h"

namespace {

constexpr wchar_t kSeparator = L'/';
constexpr wchar_t kExtDot = L'.';

}  // namespace

void SplitExtension(const CDuiString& path, CDuiString& stem, CDuiString& ext) {
    stem.Empty();
    ext.Empty();
    // The search does not stop at a folder: "a.b/c" gives the stem "a" and the extension "b/c".
    int dot = path.ReverseFind(kExtDot);
    if (dot < 0) {
        stem = path;
        return;
    }
    stem = path.Left(dot);
    ext = path.Mid(dot + 1);
}

void GetFileName(const CDuiString& path, CDuiString& name) {
    name.Empty();
    name = FileNameOf(path);
}

void SplitPath(const CDuiString& path, CDuiString& stem, CDuiString& ext, CDuiString& dir) {
    stem.Empty();
    ext.Empty();
    dir.Empty();
    int slash = path.ReverseFind(kSeparator);
    if (slash < 0) return;
    // For "/a/b.txt" slash is 2, which gives the dir "/a/" and leaves "b.txt" to be split.
    dir = path.Left(slash + 1);
    SplitExtension(path.Mid(slash + 1), stem, ext);
}

CDuiString JoinPath(const CDuiString& dir, const CDuiString& name) {
    CDuiString joined = dir;
    // An empty dir gets no separator, or the relative name "x" would become "/x".
    if (!joined.IsEmpty() && joined.GetAt(joined.GetLength() - 1) != kSeparator)
        joined += kSeparator;
    return joined + name;
}

void AppendBackslash(CDuiString& path) {
    if (path.IsEmpty() || path.GetAt(path.GetLength() - 1) != kSeparator) path += kSeparator;
}

CDuiString FileNameOf(const CDuiString& path) {
    int slash = path.ReverseFind(kSeparator);
    return slash < 0 ? path : path.Mid(slash + 1);
}

CDuiString FileStemOf(const CDuiString& path) {
    CDuiString name = FileNameOf(path);
    int dot = name.ReverseFind(kExtDot);
    return dot < 0 ? name : name.Left(dot);
}

CDuiString FolderOf(const CDuiString& path) {
    int slash = path.ReverseFind(kSeparator);
    return slash < 0 ? CDuiString() : path.Left(slash + 1);
}

CDuiString ExtensionOf(const CDuiString& path) {
    int dot = path.ReverseFind(kExtDot);
    return dot < 0 ? CDuiString() : path.Mid(dot + 1);
}

void SplitFileName(const CDuiString& path, CDuiString& stem, CDuiString& ext) {
    stem.Empty();
    ext.Empty();
    int slash = path.ReverseFind(kSeparator);
    if (slash < 0) return;
    SplitExtension(path.Mid(slash + 1), stem, ext);
}

// A result of 0 does not mean equal: "ab" against "abc" gives 0, while "abc" against "ab" gives 1.
// The order of the arguments therefore matters.
int CompareStr(CDuiString first, CDuiString second) {
    for (int i = 0; i < first.GetLength(); ++i) {
        wchar_t a = first.GetAt(i);
        wchar_t b = second.GetAt(i);  // the terminator past the end
        if (a > b) return 1;
        if (a < b) return -1;
    }
    return 0;
}
