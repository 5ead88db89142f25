// Replacing a small file whole: the bytes go to a new file beside it, which
// is flushed to disk and renamed onto the path, so a crash or a full disk
// leaves the old file or the new one, never an empty or half-written one.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace win {

// The new file gets `mode` (not reduced by the umask). ERROR_SUCCESS, or
// the Windows error code of the step that failed; the old file is then
// untouched and no temporary file is left.
unsigned long ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace win
