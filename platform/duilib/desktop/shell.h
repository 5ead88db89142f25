// The desktop services that windows ask for.
#pragma once

#include <string>
#include <vector>

#include "win/wintypes.h"

namespace win {

// verb "open" or none: the file or web address opens in the desktop's
// default application. file "explorer" with parameters "/select,<path>":
// the file manager shows the file (org.freedesktop.FileManager1.ShowItems),
// or opens its folder when no file manager answers. More than 32 on
// success, as on Windows; 2 when nothing could be opened.
INT_PTR ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);

// The font families of the system, sorted, each once (EnumFontsW).
std::vector<std::wstring> EnumFontFamilies();

}  // namespace win
