// What the Windows shell does for a program that opens a document or shows
// a file: here the desktop's default application (xdg-open) and the file
// manager's D-Bus interface (org.freedesktop.FileManager1).
#pragma once

#include <string>

#include "win/wintypes.h"

// ShellExecuteW's error values that these calls give.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

namespace win {

// Opens a file or folder, or a URL (a text that starts with a scheme such as
// "https:"), with the desktop's default application, as ShellExecuteW's
// default verb does, without waiting for it. A value above 32 when the opener
// started; SE_ERR_FNF for a path that does not exist; SE_ERR_NOASSOC when no
// opener could be started.
INT_PTR OpenWithDefaultApplication(const std::wstring& target);

// Asks the file manager on the session bus to show the file or folder
// selected in its folder. True when the file manager accepted; false when the
// path does not exist or no file manager answered within a few seconds.
bool ShowItemInFileManager(const std::wstring& path);

// The file: URI of an absolute path, every byte outside the unreserved set
// and "/" percent-encoded.
std::string FileUri(const std::string& absolutePath);

// ShellExecuteW for what the windows ask: verb "open" or none opens the
// file or address with the default application; the file "explorer" with
// the parameters "/select,<path>" shows the file in the file manager, or
// opens its folder when no file manager answers. The verb "runas" runs the
// program `file` with the parameters (a command text of our own, split by
// the C runtime's rules) as the administrator through polkit's pkexec, and
// waits until it has ended, since only then does pkexec tell whether the
// user allowed it: a value above 32 when the program ended with 0;
// SE_ERR_ACCESSDENIED when the user declined or may not (pkexec's 126 and
// 127); SE_ERR_FNF for a program that does not exist; SE_ERR_NOASSOC when
// pkexec could not be started or the program failed. Other verbs give
// SE_ERR_NOASSOC.
INT_PTR ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);

// The program that "runas" goes through: pkexec, unless a test has named a
// stand-in (empty restores pkexec).
void SetElevationProgramForTests(const std::wstring& program);

}  // namespace win
