// A line log in "Logs/<program>.log" beside the program.
#pragma once

#include <string>

#include "win/wintypes.h"

class LogFile {
public:
    // Makes the path (MakePath) and the Logs folder.
    LogFile();
    LogFile(const LogFile&) = default;
    LogFile& operator=(const LogFile&) = default;
    ~LogFile() = default;

    // Appends "yyyymmdd hh:mm:ss  source  Line:n  message" and CR LF (at most
    // 499 bytes of UTF-8, whole characters); nothing when there is no path.
    void Write(LPCWSTR message, LPCWSTR source, int line);

    const std::wstring& Path() const { return m_path; }

private:
    void MakePath();

    std::wstring m_path;
};
