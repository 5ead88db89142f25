// Small system functions of the library's interface.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "keystone/export.h"
#include "win/wintypes.h"

// The MAC address of the first adapter with IPv4 and a hardware address,
// as 00-1A-2B-3C-4D-5E; empty when there is none.
KEYSTONE_API std::string GetMac();

// Appends the items between delimiters to `out` (which keeps what it held),
// as getline reads them: "a,,b," gives "a", "" and "b". Only delimiters
// from 0 to 127 can match.
KEYSTONE_API std::vector<std::wstring>& Split(const std::wstring& text, char delimiter,
                                              std::vector<std::wstring>& out);
// Appends the runs of characters outside the delimiter set; never an empty
// one.
KEYSTONE_API void Split(const std::wstring& text, std::list<std::wstring>& out,
                        const std::wstring& delimiters);

// Runs the command text (its first word names the program) hidden and waits
// for it. `output`, when not null, carries a file descriptor (its value)
// that receives the program's standard output and error. 0 when it ran, 2
// when it could not be started, 3 when its end could not be read; the exit
// code is not reported. `unused` has no effect.
KEYSTONE_API int CreateHiddenWindowProcess(const std::wstring& commandLine, HANDLE unused,
                                           HANDLE output);
// Runs the command text and returns the first 4096 bytes of what it wrote
// to its standard output and error, as text. Output beyond that is read and
// dropped, so the program never stalls on a full pipe; the reading ends
// when the program has ended. Empty when it could not be started; throws
// the bool false when no pipe could be made.
KEYSTONE_API std::wstring CreateProcessWithReturnedData(const std::wstring& commandLine);

// "abc" gives "a.b.c".
KEYSTONE_API std::wstring InsertDotToInterval(std::wstring text);

// False: this build does not run 32-bit code on a 64-bit system.
KEYSTONE_API bool Is64BitSystem();

// 0: there is no window-message filter here to change.
KEYSTONE_API int ChangeWndMessageFilterOk(unsigned int message, int allow);
