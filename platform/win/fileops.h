// Renaming and deleting one file with the meaning of MoveFileW and
// DeleteFileW. Both set the last error (win/errors.h) when they fail.
#pragma once

#include <string>

#include "win/wintypes.h"

namespace win {

// Gives the file or folder `from` the path `to`, which must not exist yet:
// an existing entry there, a link included, is never replaced (the call
// fails with ERROR_ALREADY_EXISTS), as MoveFileW without
// MOVEFILE_REPLACE_EXISTING does. Only within one file system.
BOOL MoveFileW(const std::wstring& from, const std::wstring& to);

// Removes a file or a link (never what the link points to); a folder is
// not removed (ERROR_ACCESS_DENIED).
BOOL DeleteFileW(const std::wstring& path);

}  // namespace win
