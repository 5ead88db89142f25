// Writing a file through a temporary one, so that a failed or partial write
// never leaves anything at the final path or in its folder.
#pragma once

#include <functional>
#include <string>

namespace cximage {

// Calls write with a fresh temporary path ending in suffix (in the process's
// work folder); when it returns true the file is moved onto target with the
// usual permissions for new files, replacing a link rather than following
// it, else removed. True only when the target was replaced.
bool WriteThroughTemporary(const std::string& target, const std::string& suffix,
                           const std::function<bool(const std::string& tempPath)>& write);
// The same with the suffix ".part".
bool WriteThroughTemporary(const std::string& target,
                           const std::function<bool(const std::string& tempPath)>& write);

}  // namespace cximage
