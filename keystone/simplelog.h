// A diagnostics log: one line per entry, stamped with the local time and the
// place in the source that wrote it. Nothing in the program writes to it.
#pragma once

#include <string>

#include "keystone/export.h"

class KEYSTONE_API CSimpleLog {
public:
    // "simple.log" in the program's folder, or in the user's private
    // temporary folder when the program's folder may not be written.
    CSimpleLog();
    CSimpleLog(const CSimpleLog& other);
    CSimpleLog& operator=(const CSimpleLog& other);
    ~CSimpleLog();

    // Takes the path, then Init.
    void SetPath(const std::string& path);
    std::string GetPath();
    void SetMaxLogFileSize(unsigned size);
    unsigned GetMaxLogFileSize() const;
    // Sets the limit to 10 MiB and empties a file that is larger. Writing
    // never checks the limit.
    void Init();
    // 0 when the file cannot be read.
    unsigned long GetLogFileSize();
    void ClearLogFile();

    // Appends "<time> <file><padding><function> <line>: <message>" and a
    // line end; the padding makes file, function and line 80 characters
    // together, so that messages start in one column. An empty part is left
    // out; a null or empty message writes nothing. Safe from any thread.
    void Write(const char* file, const char* function, long line, const char* message);
    void Write(const char* file, const char* function, long line, const wchar_t* message);
    // printf-style; the message is cut to 1023 characters (whole UTF-8
    // characters).
    void ScanfWrite(const char* file, const char* function, long line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void ScanfWrite(const char* file, const char* function, long line, const wchar_t* format, ...);

protected:
    // "yyyy-mm-dd hh:mm:ss mmm  " in local time.
    std::string GetTime();
    std::string U2A(const std::wstring& text);

private:
    std::string m_path;
    unsigned m_maxSize;
};

KEYSTONE_API extern CSimpleLog g_log;
