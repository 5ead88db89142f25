// The version of a program or library: the four numbers of its file version
// and five texts of its version block's string table, with formatting,
// parsing and comparing.
#pragma once

#include <string>

#include "keystone/export.h"
#include "version/versionblock.h"
#include "win/wintypes.h"

class KEYSTONE_API VersionInfo {
public:
    // 0.0.0.0 and empty texts.
    VersionInfo();
    VersionInfo(const VersionInfo& other);
    // The module that holds the address (its load address, as a Windows
    // module handle is); null leaves everything reset.
    VersionInfo(HINSTANCE module);
    // The numbers of the fixed part; texts empty.
    VersionInfo(VS_FIXEDFILEINFO* fixedInfo);
    // "major.minor.aux.maintenance", as SetFromString reads it.
    VersionInfo(const wchar_t* version);
    virtual ~VersionInfo();
    VersionInfo& operator=(const VersionInfo& other);

    // The one shared object, which describes the running executable: every
    // call reads the executable's version block again. UI thread only.
    static VersionInfo* GetInstance();

    void SetFromFilename(const wchar_t* path);
    void SetFromInstance(HINSTANCE module);
    // The file's raw version block in a block of win::GlobalAlloc, which the
    // caller frees with win::GlobalFree; null when the file has none.
    static wchar_t* GetVersionInfo(const wchar_t* path);

    void SetFromFFI(VS_FIXEDFILEINFO* fixedInfo);
    // Up to four numbers separated by "."; each is the leading integer of
    // its part as _wtoi reads it, kept in 16 bits. Numbers that the text
    // does not reach keep their values.
    void SetFromString(const wchar_t* version);
    void SetFromVerInfo(const VersionInfo& other);
    void SetMajor(WORD major);
    void SetMinor(WORD minor);
    void SetAux(WORD aux);
    void SetMaintenance(WORD maintenance);

    // "major.minor.aux.maintenance" in the object's own buffer, valid until
    // the next call.
    const wchar_t* AsString();
    // The same into a caller's buffer of at least 24 characters.
    wchar_t* AsString(wchar_t* buffer) const;
    const wchar_t* AsString(std::wstring& out) const;
    // "major.minor".
    wchar_t* AsStringShort(wchar_t* buffer) const;
    const wchar_t* AsStringShort(std::wstring& out) const;
    // "major,minor,aux,maintenance".
    void AsResource(wchar_t* buffer) const;
    // ProductName, a blank and the short version.
    const wchar_t* GetExtProductName(std::wstring* out) const;

    // Valid until the object is next changed or read again; copy at once.
    const wchar_t* ProductName() const;
    const wchar_t* CompanyName() const;
    const wchar_t* LegalInfo() const;
    const wchar_t* OriginalName() const;
    const wchar_t* InternalName() const;

    // 1 when this version is the greater, 0xFFFFFFFF when the smaller, 0
    // when equal; major first.
    unsigned Compare(const VersionInfo& other) const;
    int operator==(const VersionInfo& other) const;
    int operator<(const VersionInfo& other) const;
    int operator>(const VersionInfo& other) const;

protected:
    // Non-zero when the file has a version block; without one the object is
    // unchanged.
    int GetVersionOfFile(const wchar_t* path);
    void Reset();

private:
    static constexpr size_t kBufferChars = 128;
    static constexpr size_t kCallerBufferChars = 24;

    wchar_t m_buffer[kBufferChars];
    WORD m_maintenance;
    WORD m_aux;
    WORD m_minor;
    WORD m_major;
    std::wstring m_productName;
    std::wstring m_companyName;
    std::wstring m_legalCopyright;
    std::wstring m_originalFilename;
    std::wstring m_internalName;
};
