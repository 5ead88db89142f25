#include "common/settings.h"

#include <sys/stat.h>

#include <climits>
#include <cwchar>
#include <cwctype>

#include "common/filehelpers.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/text.h"

namespace {

constexpr const wchar_t* kSection = L"COMMON";
constexpr const wchar_t* kKeySavePath = L"SAVEPATH";
constexpr const wchar_t* kKeyQuality = L"OUTPUTQUALITY";
constexpr const wchar_t* kKeyRename = L"RENAME";
constexpr const wchar_t* kDefaultFolderName = L"图片转换目录";
constexpr DWORD kValueChars = 500;

}  // namespace

IniFile::IniFile() {
    std::wmemset(m_szPath, L'\0', kPathChars);
    std::wstring path = win::GetModuleFileName();
    size_t slash = path.rfind(L'/');
    size_t dot = path.rfind(L'.');
    bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    if (hasExtension)
        path.replace(dot + 1, std::wstring::npos, L"ini");
    else
        path += L".ini";
    // A path that does not fit is left empty rather than cut to another name.
    if (path.size() < kPathChars) std::wmemcpy(m_szPath, path.data(), path.size());
}

void IniFile::ReadString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer,
                         DWORD size) {
    if (buffer && size > 0) std::wmemset(buffer, L'\0', size);
    win::GetPrivateProfileStringW(section, key, defaultValue, buffer, size, m_szPath);
}

BOOL IniFile::WriteString(LPCTSTR section, LPCTSTR key, LPCTSTR text) {
    if (!m_szPath[0]) return FALSE;
    return win::WritePrivateProfileStringW(section, key, text, m_szPath);
}

void CommonSettings::GetSavePath(CDuiString& text) {
    wchar_t buffer[kValueChars];
    IniFile ini;
    ini.ReadString(kSection, kKeySavePath, L"", buffer, kValueChars);
    if (buffer[0]) {
        text = buffer;
        return;
    }
    CDuiString folder = GetExeDir() + kDefaultFolderName;
    mkdir(win::ToUtf8(folder.str()).c_str(), 0755);
    ini.WriteString(kSection, kKeySavePath, folder);
    text = folder;
}

int CommonSettings::GetOutputQuality() {
    wchar_t buffer[kValueChars];
    IniFile().ReadString(kSection, kKeyQuality, nullptr, buffer, kValueChars);
    return win::Wtoi(buffer);
}

bool CommonSettings::GetRename() {
    wchar_t buffer[kValueChars];
    IniFile().ReadString(kSection, kKeyRename, L"1", buffer, kValueChars);
    return std::wcscmp(buffer, L"0") != 0;
}

void CommonSettings::SetSavePath(CDuiString path) {
    IniFile().WriteString(kSection, kKeySavePath, path);
}

void CommonSettings::SetOutputQuality(int quality) {
    CDuiString text;
    text.Format(L"%d", quality);
    IniFile().WriteString(kSection, kKeyQuality, text);
}

void CommonSettings::SetRename(bool rename) {
    IniFile().WriteString(kSection, kKeyRename, rename ? L"1" : L"0");
}
