// Files dropped on a window from the desktop. The toolkit makes a drop
// handle, hands it to the window with WM_DROPFILES and frees it with
// DragFinish (or itself after the message, when the window did not).
// Names are whole: a buffer large enough gets every character.
#pragma once

#include <string>
#include <vector>

#include "win/wintypes.h"

struct HDROP__;
using HDROP = HDROP__*;

namespace win {

HDROP CreateDrop(std::vector<std::wstring> files);
// Whether DragFinish has not been called yet.
bool IsDropAlive(HDROP drop);

// With index 0xFFFFFFFF: the number of files. With a null buffer: the
// length of the name at index. Otherwise copies at most size - 1
// characters and a terminator; returns the characters copied (0 past the
// last file or for a finished drop).
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);
void DragFinish(HDROP drop);

}  // namespace win
