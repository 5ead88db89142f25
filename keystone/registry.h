// One open registry key: a root, or the one sub-key opened or created in
// its place, with reads and writes of its values.
#pragma once

#include "keystone/export.h"
#include "win/registry.h"

class KEYSTONE_API Registry {
public:
    explicit Registry(HKEY root = HKEY_LOCAL_MACHINE);
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    virtual ~Registry();

    void Close();
    // Opens the sub-key for reading: ERROR_SUCCESS or the Windows error
    // code. On success the sub-key is held in the root's place.
    long Open(const wchar_t* subKey);
    // Opens or creates the sub-key as a volatile key, gone after a restart.
    int CreateKey(const wchar_t* subKey);
    // Deletes the value `name` of `key` (not of the held key).
    int DeleteKey(HKEY key, const wchar_t* name);
    int DeleteValue(const wchar_t* name);

    // Four bytes of the value, whatever its type; a failed read leaves the
    // number unchanged.
    int Read(const wchar_t* name, int* value);
    int Read(const wchar_t* name, unsigned long* value);
    // A text of at most 200 bytes as Windows counts them (99 UTF-16 units
    // and a terminator), terminated after what was read. The buffer holds
    // at least 101 characters.
    int Read(const wchar_t* name, wchar_t* buffer);

    int Write(const wchar_t* name, const wchar_t* text);
    int Write(const wchar_t* name, int value);
    // Stored as a DWORD: the low 32 bits.
    int Write(const wchar_t* name, unsigned long value);

    // Both need privileges that no process holds here: always 0.
    int SaveKey(const wchar_t* file);
    int RestoreKey(const wchar_t* file);

    // Every int result is 1 on success and 0 on failure.

private:
    int ReadDword(const wchar_t* name, DWORD& value);

    HKEY m_key;
};
