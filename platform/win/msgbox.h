// Message boxes. The engine runs headless: until the window layer installs
// its own handler, a box is written to the standard error stream and
// answered with IDOK.
#pragma once

#include <functional>

#include "win/wintypes.h"

namespace win {

using MessageBoxHandler = std::function<int(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)>;

// Installs the handler that shows boxes; an empty one restores the default.
void SetMessageBoxHandler(MessageBoxHandler handler);

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

}  // namespace win
