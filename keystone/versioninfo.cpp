/*
 * Holds a version number of four 16-bit parts with the product's texts, loads them from several
 * sources, and formats or compares them. Loading from a file or module ends in GetVersionOfFile,
 * which passes the number on through SetFromFFI. The setters leave alone what their source lacks,
 * so the constructors call Reset first. Most text getters return pointers into the object or the
 * caller's buffer, not copies to be freed.
 */
#include "keystone/versioninfo.h"

#include <cstring>
#include <cwchar>

#include "keystone/file.h"
#include "win/globalmem.h"
#include "win/module.h"
#include "win/text.h"

VersionInfo::VersionInfo() { Reset(); }

VersionInfo::VersionInfo(const VersionInfo& other) {
    Reset();
    SetFromVerInfo(other);
}

VersionInfo::VersionInfo(HINSTANCE module) {
    Reset();
    SetFromInstance(module);
}

VersionInfo::VersionInfo(VS_FIXEDFILEINFO* fixedInfo) {
    Reset();
    SetFromFFI(fixedInfo);
}

VersionInfo::VersionInfo(const wchar_t* version) {
    Reset();
    SetFromString(version);
}

VersionInfo::~VersionInfo() = default;

// The buffer of AsString is not copied: a pointer obtained from it earlier shows the old version
// until AsString is called again.
VersionInfo& VersionInfo::operator=(const VersionInfo& other) {
    SetFromVerInfo(other);
    return *this;
}

// Every call reads the program's file again into the one shared object, so calls from different
// threads must not overlap. When the read fails, the values of the previous call remain.
VersionInfo* VersionInfo::GetInstance() {
    static VersionInfo instance;
    instance.SetFromFilename(File::FullPath().c_str());
    return &instance;
}

void VersionInfo::SetFromFilename(const wchar_t* path) { GetVersionOfFile(path); }

// A null module clears everything, whereas a module whose file name cannot be found leaves the
// former values.
void VersionInfo::SetFromInstance(HINSTANCE module) {
    if (!module) {
        Reset();
        return;
    }
    std::wstring file = win::GetModuleFileName(module);
    if (!file.empty()) GetVersionOfFile(file.c_str());
}

// Copies the raw block out of the local string, which ends with this function. The caller owns the
// copy, which comes from GlobalAlloc; the pointer type does not mean that the block is one wide
// string.
wchar_t* VersionInfo::GetVersionInfo(const wchar_t* path) {
    std::string block;
    if (!path || !win::ReadVersionBlock(path, block)) return nullptr;
    void* copy = win::GlobalAlloc(GPTR, block.size());
    if (!copy) return nullptr;
    std::memcpy(copy, block.data(), block.size());
    return static_cast<wchar_t*>(copy);
}

// Returns 0 and changes nothing when the path is null or the resource cannot be read, otherwise 1.
int VersionInfo::GetVersionOfFile(const wchar_t* path) {
    win::VersionResource resource;
    if (!path || !win::ReadVersionResource(path, resource)) return 0;
    VS_FIXEDFILEINFO fixed;
    fixed.dwFileVersionMS = (DWORD{resource.fileVersion[0]} << 16) | resource.fileVersion[1];
    fixed.dwFileVersionLS = (DWORD{resource.fileVersion[2]} << 16) | resource.fileVersion[3];
    SetFromFFI(&fixed);
    // A text that the block lacks keeps its value.
    const std::pair<const wchar_t*, std::wstring*> texts[] = {
        {L"ProductName", &m_productName},       {L"CompanyName", &m_companyName},
        {L"LegalCopyright", &m_legalCopyright}, {L"OriginalFilename", &m_originalFilename},
        {L"InternalName", &m_internalName},
    };
    for (const auto& [name, text] : texts)
        if (const std::wstring* value = resource.Find(name)) *text = *value;
    return 1;
}

void VersionInfo::SetFromFFI(VS_FIXEDFILEINFO* fixedInfo) {
    if (!fixedInfo) return;
    m_major = HIWORD(fixedInfo->dwFileVersionMS);
    m_minor = LOWORD(fixedInfo->dwFileVersionMS);
    m_aux = HIWORD(fixedInfo->dwFileVersionLS);
    m_maintenance = LOWORD(fixedInfo->dwFileVersionLS);
}

// Reads a part, then moves behind the next dot. For "1.2.3" the search after 3 finds no dot and
// the loop ends, so the fourth part keeps its value, which is 0 in a newly constructed object.
// Parts after the fourth are ignored, and the cast keeps only the low 16 bits of a number.
void VersionInfo::SetFromString(const wchar_t* version) {
    WORD* targets[] = {&m_major, &m_minor, &m_aux, &m_maintenance};
    const wchar_t* text = version;
    for (WORD* target : targets) {
        if (!text || !*text) break;
        *target = static_cast<WORD>(win::Wtoi(text));
        text = std::wcschr(text, L'.');
        if (text) ++text;
    }
}

void VersionInfo::SetFromVerInfo(const VersionInfo& other) {
    if (this == &other) return;
    m_major = other.m_major;
    m_minor = other.m_minor;
    m_aux = other.m_aux;
    m_maintenance = other.m_maintenance;
    m_productName = other.m_productName;
    m_companyName = other.m_companyName;
    m_legalCopyright = other.m_legalCopyright;
    m_originalFilename = other.m_originalFilename;
    m_internalName = other.m_internalName;
}

void VersionInfo::SetMajor(WORD major) { m_major = major; }
void VersionInfo::SetMinor(WORD minor) { m_minor = minor; }
void VersionInfo::SetAux(WORD aux) { m_aux = aux; }
void VersionInfo::SetMaintenance(WORD maintenance) { m_maintenance = maintenance; }

// The text lives in the object and is overwritten by the next call.
const wchar_t* VersionInfo::AsString() {
    std::swprintf(m_buffer, kBufferChars, L"%d.%d.%d.%d", m_major, m_minor, m_aux, m_maintenance);
    return m_buffer;
}

// The buffer must hold at least kCallerBufferChars characters: that is the bound given to
// swprintf, and the real size cannot be checked here.
wchar_t* VersionInfo::AsString(wchar_t* buffer) const {
    std::swprintf(buffer, kCallerBufferChars, L"%d.%d.%d.%d", m_major, m_minor, m_aux,
                  m_maintenance);
    return buffer;
}

const wchar_t* VersionInfo::AsString(std::wstring& out) const {
    wchar_t local[64];
    // The array selects the wchar_t* form, so this does not call itself. The returned pointer
    // belongs to `out` and holds only until that string changes.
    out = AsString(local);
    return out.c_str();
}

wchar_t* VersionInfo::AsStringShort(wchar_t* buffer) const {
    std::swprintf(buffer, kCallerBufferChars, L"%d.%d", m_major, m_minor);
    return buffer;
}

const wchar_t* VersionInfo::AsStringShort(std::wstring& out) const {
    wchar_t local[64];
    out = AsStringShort(local);
    return out.c_str();
}

// Writes the parts with commas, such as 1,2,3,4, the form that a FILEVERSION statement in a
// resource script takes.
void VersionInfo::AsResource(wchar_t* buffer) const {
    std::swprintf(buffer, kCallerBufferChars, L"%d,%d,%d,%d", m_major, m_minor, m_aux,
                  m_maintenance);
}

const wchar_t* VersionInfo::GetExtProductName(std::wstring* out) const {
    if (!out) return nullptr;
    std::wstring version;
    AsStringShort(version);
    *out = m_productName + L" " + version;
    return out->c_str();
}

// These pointers stay valid only until the text is next changed; for the shared object that can be
// the next GetInstance call, so copy what must last.
const wchar_t* VersionInfo::ProductName() const { return m_productName.c_str(); }
const wchar_t* VersionInfo::CompanyName() const { return m_companyName.c_str(); }
const wchar_t* VersionInfo::LegalInfo() const { return m_legalCopyright.c_str(); }
const wchar_t* VersionInfo::OriginalName() const { return m_originalFilename.c_str(); }
const wchar_t* VersionInfo::InternalName() const { return m_internalName.c_str(); }

unsigned VersionInfo::Compare(const VersionInfo& other) const {
    const WORD mine[] = {m_major, m_minor, m_aux, m_maintenance};
    const WORD theirs[] = {other.m_major, other.m_minor, other.m_aux, other.m_maintenance};
    for (int i = 0; i < 4; ++i) {
        if (mine[i] > theirs[i]) return 1;
        if (mine[i] < theirs[i]) return static_cast<unsigned>(-1);
    }
    return 0;
}

int VersionInfo::operator==(const VersionInfo& other) const { return Compare(other) == 0; }
int VersionInfo::operator<(const VersionInfo& other) const {
    return Compare(other) == static_cast<unsigned>(-1);
}
int VersionInfo::operator>(const VersionInfo& other) const { return Compare(other) == 1; }

void VersionInfo::Reset() {
    // Clears the buffer of AsString too, so a pointer it gave out earlier then reads as an empty
    // string.
    std::wmemset(m_buffer, L'\0', kBufferChars);
    m_major = m_minor = m_aux = m_maintenance = 0;
    m_productName.clear();
    m_companyName.clear();
    m_legalCopyright.clear();
    m_originalFilename.clear();
    m_internalName.clear();
}
