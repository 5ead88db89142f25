#include "common/settings.h"

#include <sys/stat.h>

#include <climits>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>

#include "common/filehelpers.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/text.h"
#include "win/knownfolders.h"
#include "win/userplaces.h"

namespace {

constexpr const wchar_t* kSection = L"COMMON";
constexpr const wchar_t* kKeySavePath = L"SAVEPATH";
constexpr const wchar_t* kKeyQuality = L"OUTPUTQUALITY";
constexpr const wchar_t* kKeyRename = L"RENAME";
constexpr const wchar_t* kDefaultFolderName = L"图片转换目录";
constexpr DWORD kValueChars = 500;

// A new user starts with the settings installed beside the program: their
// text, in a file of the user's own (the installed one may be read-only).
void SeedUserSettings(const std::wstring& installed, const std::wstring& user) {
    const std::string target = win::ToUtf8(user);
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) return;
    std::ifstream in(win::ToUtf8(installed), std::ios::binary);
    if (!in) return;
    std::ofstream out(target, std::ios::binary);
    out << in.rdbuf();
}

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
    // An installed program whose folder the user cannot write keeps the file
    // in the user's configuration folder, under the same name.
    if (!win::IsProgramDirWritable()) {
        std::wstring config = win::UserConfigDir();
        std::wstring installed = path;
        path = config.empty() ? std::wstring() : config + path.substr(slash == std::wstring::npos ? 0 : slash + 1);
        if (!path.empty()) SeedUserSettings(installed, path);
    }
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
    // Beside the program, or in the user's pictures folder when the program's
    // folder is not the user's to write.
    CDuiString folder = (win::IsProgramDirWritable() ? GetExeDir() : CDuiString(win::PicturesFolder() + L"/")) +
                        kDefaultFolderName;
    std::error_code ec;
    std::filesystem::create_directories(win::ToUtf8(folder.str()), ec);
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
