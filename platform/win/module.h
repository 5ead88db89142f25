// Where the running program and its libraries lie.
#pragma once

#include <string>

#include "win/wintypes.h"

namespace win {

// The running executable's full path, as GetModuleFileNameW(nullptr) gives
// it; empty when it cannot be read.
std::wstring GetModuleFileName();

// The file of the module that holds the address `module`: a module handle is
// the module's load address, as on Windows, and any address inside it names
// it too. Null names the executable. Empty when no loaded module holds it.
std::wstring GetModuleFileName(HMODULE module);

}  // namespace win
