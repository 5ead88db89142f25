/*
 * Formats diagnostics entries and appends them to a text file. The printf-style calls build a
 * message, and every form ends in the narrow Write, which composes the whole entry, then opens the
 * file, appends and closes it under one lock. Size is looked at in Init alone, which SetPath runs;
 * the constructor only chooses a path and leaves the limit at 0.
 */
#include "keystone/simplelog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <mutex>
#include <vector>

#include "keystone/utf8.h"
#include "win/handles.h"
#include "win/module.h"
#include "win/tempdir.h"
#include "win/text.h"

CSimpleLog g_log;

namespace {

constexpr unsigned kDefaultLimit = 0xA00000;
constexpr size_t kMessageChars = 1024;
// Where the blanks after the file name let the message start.
constexpr long kColumns = 80;
constexpr char kFileName[] = "simple.log";
constexpr char kLineEnd[] = "\r\n";

// One lock for every log object, so that entries never interleave.
std::mutex g_writeLock;

// Keeps the slash when it cuts off the program's name: /opt/app/prog gives /opt/app/ and then
// /opt/app/simple.log. The result is empty when there is no temporary folder either; opening an
// empty path fails, so Write then drops its entries.
std::string DefaultPath() {
    std::string program = win::ToUtf8(win::GetModuleFileName());
    size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
        std::string folder = program.substr(0, slash + 1);
        if (access(folder.c_str(), W_OK) == 0) return folder + kFileName;
    }
    // No separator is added here, so the folder text has to end with one.
    std::string temp = win::ToUtf8(win::PrivateTempDir());
    return temp.empty() ? std::string() : temp + kFileName;
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) until the first dropped byte starts a
// character. With a limit of 1023 and a three-byte character at bytes 1022 to 1024, the cut moves
// from 1023 to 1022 and that character goes as a whole.
void CutToCharacters(std::string& text, size_t limit) {
    if (text.size() <= limit) return;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
}

}  // namespace

CSimpleLog::CSimpleLog() : m_path(DefaultPath()), m_maxSize(0) {}
CSimpleLog::CSimpleLog(const CSimpleLog& other) = default;
CSimpleLog& CSimpleLog::operator=(const CSimpleLog& other) = default;
CSimpleLog::~CSimpleLog() = default;

void CSimpleLog::SetPath(const std::string& path) {
    m_path = path;
    Init();
}

std::string CSimpleLog::GetPath() { return m_path; }

void CSimpleLog::SetMaxLogFileSize(unsigned size) { m_maxSize = size; }

unsigned CSimpleLog::GetMaxLogFileSize() const { return m_maxSize; }

// Replaces a limit set through SetMaxLogFileSize, so after SetPath such a limit has to be set
// again. A file of exactly the limit is kept.
void CSimpleLog::Init() {
    m_maxSize = kDefaultLimit;
    if (GetLogFileSize() > m_maxSize) ClearLogFile();
}

unsigned long CSimpleLog::GetLogFileSize() {
    struct stat st {};
    // Anything but a regular file counts as 0 bytes, so Init never tries to empty a directory or a
    // device.
    if (stat(m_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<unsigned long>(st.st_size);
}

void CSimpleLog::ClearLogFile() {
    win::UniqueFd fd(
        open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
}

void CSimpleLog::Write(const char* file, const char* function, long line, const char* message) {
    std::lock_guard lock(g_writeLock);
    if (!message || !*message) return;
    std::string source = file ? file : "";
    std::string name = function ? function : "";
    std::string number = std::to_string(line);
    long padding = kColumns - static_cast<long>(source.size() + name.size() + number.size());
    std::string entry = GetTime() + " ";
    if (!source.empty())
        entry += source + std::string(static_cast<size_t>(std::max(padding, 0L)), ' ');
    if (!name.empty()) entry += name + " ";
    if (line > 0) entry += number + ": ";
    entry += message;
    entry += kLineEnd;
    // O_APPEND places each write at the current end of the file, even when another process has
    // added to it, and O_NOFOLLOW refuses a path whose last part is a symbolic link.
    win::UniqueFd fd(
        open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd) return;
    ssize_t written = ::write(fd.get(), entry.data(), entry.size());
    (void)written;
}

// Takes no lock itself: the narrow Write does, and one thread must not lock a std::mutex twice.
void CSimpleLog::Write(const char* file, const char* function, long line, const wchar_t* message) {
    if (!message || !*message) return;
    std::string narrow = U2A(message);
    if (!narrow.empty()) Write(file, function, line, narrow.c_str());
}

void CSimpleLog::ScanfWrite(const char* file, const char* function, long line, const char* format,
                            ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it works on a copy and the original is left
    // for the real formatting.
    va_list measure;
    va_copy(measure, args);
    int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string message;
    if (needed > 0) {
        // One character more than needed, for the zero that vsnprintf adds; the second resize
        // removes it again.
        message.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(message.data(), message.size(), format, args);
        message.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    CutToCharacters(message, kMessageChars - 1);
    Write(file, function, line, message.c_str());
}

void CSimpleLog::ScanfWrite(const char* file, const char* function, long line,
                            const wchar_t* format, ...) {
    if (!format) return;
    // vswprintf cannot measure; a longer message is formatted in a larger
    // buffer and then cut like the narrow one.
    std::vector<wchar_t> buffer;
    int written = -1;
    // Tries 1024, 4096, 16384 and 65536 characters. A negative result can mean a buffer too small
    // or a conversion error, so the size bound is what ends the loop for text that can never be
    // formatted. The argument list is started anew for each try.
    for (size_t size = kMessageChars; size <= 64 * kMessageChars && written < 0; size *= 4) {
        buffer.assign(size, L'\0');
        va_list args;
        va_start(args, format);
        written = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
    }
    if (written < 0) return;
    // Counts wide characters, so the UTF-8 text that reaches the file may be longer than 1023
    // bytes.
    std::wstring message(buffer.data(),
                         std::min<size_t>(static_cast<size_t>(written), kMessageChars - 1));
    Write(file, function, line, message.c_str());
}

std::string CSimpleLog::GetTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %03d  ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(now.tv_nsec / 1000000));
    return text;
}

std::string CSimpleLog::U2A(const std::wstring& text) { return Utf8::Utf16ToAnsi(text); }
