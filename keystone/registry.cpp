/*
 * Wraps one registry handle, on which the value reads and writes act. Opening or creating a key
 * resolves the path below the handle held at that moment and, on success, puts the new handle in
 * its place, so the order of calls decides where later paths and value names are looked up. Texts
 * are converted between wide characters and the UTF-16 that the registry stores.
 */
#include "keystone/registry.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "win/errors.h"
#include "win/utf16.h"

namespace {

// The most a text read takes, in bytes of UTF-16.
constexpr DWORD kTextReadBytes = 200;

}  // namespace

Registry::Registry(HKEY root) : m_key(root) {}

Registry::~Registry() { Close(); }

void Registry::Close() {
    // Clearing the handle afterwards lets the destructor run after an explicit Close without
    // closing it twice.
    if (m_key) win::RegCloseKey(m_key);
    m_key = nullptr;
}

long Registry::Open(const wchar_t* subKey) {
    HKEY opened = nullptr;
    LONG status = win::RegOpenKeyExW(m_key, subKey, 0, KEY_READ, &opened);
    // A failed open keeps the earlier handle, so the object stays usable at its old place.
    if (status == ERROR_SUCCESS) m_key = opened;
    return status;
}

int Registry::CreateKey(const wchar_t* subKey) {
    HKEY created = nullptr;
    DWORD disposition = 0;
    LONG status =
        win::RegCreateKeyExW(m_key, subKey, 0, nullptr, REG_OPTION_VOLATILE,
                             KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &created, &disposition);
    if (status != ERROR_SUCCESS) return 0;
    m_key = created;
    return 1;
}

int Registry::DeleteKey(HKEY key, const wchar_t* name) {
    return win::RegDeleteValueW(key, name) == ERROR_SUCCESS;
}

int Registry::DeleteValue(const wchar_t* name) {
    return win::RegDeleteValueW(m_key, name) == ERROR_SUCCESS;
}

int Registry::ReadDword(const wchar_t* name, DWORD& value) {
    DWORD size = sizeof value;
    return win::RegQueryValueExW(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                                 &size) == ERROR_SUCCESS;
}

int Registry::Read(const wchar_t* name, int* value) {
    if (!value) return 0;
    // Starts from the caller's number, so that a shorter value replaces
    // only its own bytes, as a read into the integer itself would.
    DWORD n = 0;
    std::memcpy(&n, value, sizeof n);
    // The read goes into the local copy, so the caller's number is touched only after success.
    if (!ReadDword(name, n)) return 0;
    std::memcpy(value, &n, sizeof n);
    return 1;
}

int Registry::Read(const wchar_t* name, unsigned long* value) {
    if (!value) return 0;
    // On success the whole unsigned long is replaced; where it has 64 bits, the upper 32 become
    // zero.
    auto n = static_cast<DWORD>(*value);
    if (!ReadDword(name, n)) return 0;
    *value = n;
    return 1;
}

int Registry::Read(const wchar_t* name, wchar_t* buffer) {
    if (!buffer) return 0;
    // One unit more than the read may fill: 200 bytes are 100 units, and the array has 101.
    char16_t units[kTextReadBytes / 2 + 1] = {};
    DWORD size = kTextReadBytes;
    if (win::RegQueryValueExW(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(units),
                              &size) != ERROR_SUCCESS)
        return 0;
    // size now holds the bytes read, so half of it is the count of units; an odd last byte is
    // dropped.
    std::u16string_view read(units, size / 2);
    // The stored terminator ends the text.
    read = read.substr(0, read.find(u'\0'));
    std::wstring text = win::FromUtf16(read);
    std::wmemcpy(buffer, text.data(), text.size());
    // A stored text without a terminator can fill all 100 units, and this one then needs the 101st
    // character.
    buffer[text.size()] = L'\0';
    return 1;
}

int Registry::Write(const wchar_t* name, const wchar_t* text) {
    std::u16string units = win::ToUtf16(text ? text : L"");
    units.push_back(u'\0');
    // The size is in bytes and counts the terminator: "ab" is 3 units, so 6 bytes. A null text is
    // stored as an empty one.
    return win::RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(units.data()),
                               static_cast<DWORD>(units.size() * 2)) == ERROR_SUCCESS;
}

int Registry::Write(const wchar_t* name, int value) {
    auto n = static_cast<DWORD>(value);
    return win::RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n),
                               sizeof n) == ERROR_SUCCESS;
}

int Registry::Write(const wchar_t* name, unsigned long value) {
    // With a 64-bit unsigned long, 0x100000001 is stored as 1.
    return Write(name, static_cast<int>(static_cast<DWORD>(value)));
}

int Registry::SaveKey(const wchar_t* file) {
    return win::RegSaveKeyW(m_key, file, nullptr) == ERROR_SUCCESS;
}

int Registry::RestoreKey(const wchar_t* file) {
    return win::RegRestoreKeyW(m_key, file, REG_WHOLE_HIVE_VOLATILE) == ERROR_SUCCESS;
}
