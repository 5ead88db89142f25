// Profile (INI) files with the meaning of GetPrivateProfileStringW and
// WritePrivateProfileStringW. Sections and keys match without regard to
// case; the first match wins. Files are UTF-8 with LF or CR LF line ends.
#pragma once

#include "win/wintypes.h"

namespace win {

// Copies the value of key in section into buffer (at most size - 1
// characters and a terminator), or the default (null reads as "") when the
// file, the section or the key is missing. Blanks around the value and one
// pair of matching quotes around it are removed. Returns the number of
// characters copied, without the terminator.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR path);

// Sets key in section to value, creating the file and the section when
// missing and keeping every other line as it was. A null value removes the
// key; a null key removes the whole section. The file is replaced
// atomically, under a lock that other writers (threads and processes) wait
// for. FALSE, with the file unchanged, when it cannot be read or written
// (for instance when its folder does not exist, or it is larger than the
// 4 MiB cap) and when the section, key or value holds a CR or LF.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path);

}  // namespace win
