// The screen's logical resolution, as GetDeviceCaps(LOGPIXELSY) gives it on
// a screen device context. The window layer sets it when the program runs
// on a display; without one it stays at the standard 96.
#pragma once

namespace win {

int GetScreenLogPixelsY();
void SetScreenLogPixelsY(int dpi);

}  // namespace win
