// The settings file beside the program: the output folder, the output
// quality and the rename option, in section "COMMON". Nothing is cached:
// every call reads or writes the file.
#pragma once

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

class IniFile {
public:
    // The program's path with its extension replaced by "ini", or with
    // ".ini" appended when the program's name has none; in the user's
    // configuration folder when the program's folder is not writable.
    IniFile();
    ~IniFile() = default;

    // Clears buffer, then copies the value (at most size - 1 characters) or
    // the default (null reads as "").
    void ReadString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size);
    BOOL WriteString(LPCTSTR section, LPCTSTR key, LPCTSTR text);

    LPCTSTR GetPath() const { return m_szPath; }

private:
    static constexpr int kPathChars = 500;
    wchar_t m_szPath[kPathChars];
};

class CommonSettings {
public:
    CommonSettings() = default;
    ~CommonSettings() = default;

    // The stored folder unchanged; when none is stored, the default folder
    // "图片转换目录" beside the program (in the user's pictures folder when the
    // program's folder is not writable), which is created and stored.
    void GetSavePath(CDuiString& text);
    // The leading integer of the stored text; 0 for none.
    int GetOutputQuality();
    // False only for the exact text "0"; true when missing.
    bool GetRename();

    void SetSavePath(CDuiString path);
    void SetOutputQuality(int quality);
    void SetRename(bool rename);
};
