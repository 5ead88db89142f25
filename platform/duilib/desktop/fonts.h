// The system's fonts, as EnumFontsW lists them.
#pragma once

#include <string>
#include <vector>

namespace win {

// The font families of the system, sorted, each once.
std::vector<std::wstring> EnumFontFamilies();

}  // namespace win
