// The window calls of the Windows API that the program's windows make, over
// the toolkit's windows. A handle that names no live window makes each call
// fail quietly (FALSE or 0), as on Windows.
#pragma once

#include "duilib/core/uidefs.h"

namespace win {

BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
// Screen coordinates of the whole window.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
BOOL BringWindowToTop(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
BOOL DestroyWindow(HWND hwnd);
// Calls the window's message handler now, on the calling (UI) thread.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Timers arrive as WM_TIMER with the id in wParam; setting an id again
// restarts it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void* timerProc = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// The mouse goes to the window that was pressed until the button is
// released, so capture needs no work here.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
void DragAcceptFiles(HWND hwnd, BOOL accept);
// Ends the message loop (and any modal loop inside it).
void PostQuitMessage(int exitCode);
// SM_CXSCREEN and SM_CYSCREEN: the primary screen's size; 0 otherwise.
int GetSystemMetrics(int index);

}  // namespace win
