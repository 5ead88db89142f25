// The registry: keys with text and DWORD values, with the meaning of the
// Reg*W functions.
//
// Each key is a folder and its values one text file in it (".values", one
// value per line: "name"="text", "name"=dword:0000002a, or
// "name"=hex(<type>):<bytes>; @ names the default value), which an installer
// may also write by hand. Names of keys and values match without regard to
// the case of A to Z. HKEY_CURRENT_USER lives under $XDG_CONFIG_HOME and its
// volatile keys under $XDG_RUNTIME_DIR, so they are gone after a restart;
// HKEY_LOCAL_MACHINE is a system-wide folder fixed by the build, its
// volatile keys one under /run, both read by every user and written only by
// their owner. "Software\Microsoft\Windows NT\CurrentVersion" answers
// "CurrentVersion" with the running system's name and version.
//
// Text values hold UTF-16 bytes, as on Windows: sizes count them.
#pragma once

#include <cstdint>
#include <string>

#include "win/wintypes.h"

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003});

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
constexpr DWORD REG_WHOLE_HIVE_VOLATILE = 1;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// A values file that is not in the format above, or too large to be one.
constexpr LONG ERROR_BADDB = 1009;
// The key behind a handle is gone.
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_CHILD_MUST_BE_VOLATILE = 1021;
constexpr LONG ERROR_PRIVILEGE_NOT_HELD = 1314;

namespace win {

// Sub-key paths are relative to `key`, their parts separated by "\"; an
// empty or null path names `key` itself. Every function returns
// ERROR_SUCCESS or a Windows error code.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result);
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                     REGSAM desired, const void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// A null or empty name is the default value. With data, size holds the
// buffer's size in bytes and receives the value's; a buffer that is too
// small gives ERROR_MORE_DATA and stays untouched. Without data, size
// receives the value's size alone.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);

// Saving and restoring hives needs the backup and restore privileges, which
// no process holds here: ERROR_PRIVILEGE_NOT_HELD for any open key.
LONG RegSaveKeyW(HKEY key, LPCWSTR file, const void* security);
LONG RegRestoreKeyW(HKEY key, LPCWSTR file, DWORD flags);

// Moves HKEY_LOCAL_MACHINE to other folders, for tests; without a folder
// for its volatile keys, none can be made.
void SetMachineRegistryFolder(const std::string& folder, const std::string& volatileFolder = {});

}  // namespace win
