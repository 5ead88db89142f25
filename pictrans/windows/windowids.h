// Names, codes and messages that the program's windows share.
#pragma once

#include "win/wintypes.h"

// The file list of the main window.
inline constexpr const wchar_t* kFileListName = L"pgfclsList_records";

// Results of the exit question; 1 is cancel.
constexpr UINT ID_EXIT_MINIMIZE = 888;
constexpr UINT ID_EXIT_QUIT = 999;

// The name entry accepted a name; anything else is a cancel.
constexpr UINT ID_ENTERTEXT_OK = 999;

// Results of the typed message window.
constexpr UINT ID_MSGWND_OK = 3;
constexpr UINT ID_MSGWND_CANCEL = 4;
constexpr UINT ID_MSGWND_CONTINUE = 5;

// A row was added to the file list.
constexpr UINT WM_FILELIST_REFRESH = 0x3401;
// The replies of the sign-in requests (Keystone posts them under the
// numbers the windows give): the QR code's address, a QR poll, a code check
// and a code request.
constexpr UINT WM_WX_LOGIN_URL_REPLY = 1226;
constexpr UINT WM_WX_POLL_REPLY = 1227;
constexpr UINT WM_CHECK_SMS_REPLY = 1228;
constexpr UINT WM_GET_SMS_REPLY = 1229;

// The update's cancel step closes the download window; wParam is the code.
constexpr UINT WM_DOWNLOAD_CLOSE = 1234;

// The program's icon resources.
constexpr UINT IDI_PROGRAM_SMALL = 131;
constexpr UINT IDI_PROGRAM = 132;
