// Where the running program lies.
#pragma once

#include <string>

namespace win {

// The running executable's full path, as GetModuleFileNameW(nullptr) gives
// it; empty when it cannot be read.
std::wstring GetModuleFileName();

}  // namespace win
