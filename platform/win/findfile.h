// Folder searches with the meaning of FindFirstFileW / FindNextFileW.
#pragma once

#include <string>
#include <vector>

#include "win/wintypes.h"

namespace win {

struct FoundEntry {
    std::wstring name;  // without its folder
    DWORD attributes = 0;
};

// Whether a search yields the folder's own "." and ".." when the wildcard
// matches them, as FindFirstFileW does.
enum class DotEntries { Skip, Yield };

// The entries of a pattern "folder/wildcard" (only "*" and "?" are
// wildcards, every other character stands for itself; "*.*" matches every
// name, as on Windows; case is ignored), in ascending name order, as NTFS
// yields them. Attributes map Linux file types onto Windows bits: a folder
// is DIRECTORY; a regular file is ARCHIVE, plus READONLY when its owner's
// write bit is clear; HIDDEN is added when the name starts with "."; anything
// else is SYSTEM|DEVICE. A link has the attributes of what it points to; a
// link that points nowhere is not yielded. "." and "..", folders, come first
// when asked for. An unreadable folder gives an empty list.
std::vector<FoundEntry> FindFiles(const std::wstring& pattern, DotEntries dots = DotEntries::Skip);

// The attribute word of one path as a search would report it, or
// INVALID_FILE_ATTRIBUTES when it does not exist.
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
DWORD GetFileAttributes(const std::wstring& path);

}  // namespace win
