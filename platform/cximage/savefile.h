// Writing a file through a temporary name beside it, so that a failed or
// partial write never leaves anything at the final path.
#pragma once

#include <functional>
#include <string>

namespace cximage {

// Calls write with a fresh temporary path in the target's folder, ending in
// suffix; when it returns true the file is renamed onto target with the
// usual permissions for new files, else removed. True only when the target
// was replaced.
bool WriteThroughTemporary(const std::string& target, const std::string& suffix,
                           const std::function<bool(const std::string& tempPath)>& write);
// The same with the suffix ".part".
bool WriteThroughTemporary(const std::string& target,
                           const std::function<bool(const std::string& tempPath)>& write);

}  // namespace cximage
