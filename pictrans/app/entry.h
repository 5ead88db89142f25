// The program's entry: one instance per user, the start-up requests, the
// main window and the message loop, then shut-down in reverse order.
#pragma once

#include "win/wintypes.h"

// The name of the single-instance lock.
inline constexpr const wchar_t* kInstanceName = L"PICTRANS201910121503";
// The product code sent as "soft_type" with every server request.
inline constexpr const char* kSoftType = "44";

// 0 after a normal run; 1 when another instance runs, when there is no safe
// place for the single-instance lock, or when the main window cannot be
// made (its skin is missing). Needs a QApplication.
int wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
