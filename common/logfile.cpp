/*
 * Works out the log's path once, in the constructor, and then opens, appends to and closes the
 * file for each line. A failure to open or write is dropped silently, so callers get no sign of a
 * lost line. The path is the only state, so copies of an object write to the same file.
 */
#include "common/logfile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "win/handles.h"
#include "win/module.h"
#include "win/text.h"

namespace {

constexpr size_t kModuleNameLimit = 500;
constexpr size_t kLineBytes = 499;
constexpr char kLineEnd[] = "\r\n";

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d %H:%M:%S", &local);
    return buf;
}

}  // namespace

LogFile::LogFile() { MakePath(); }

void LogFile::MakePath() {
    std::wstring module = win::GetModuleFileName();
    if (module.size() > kModuleNameLimit - 1) module.resize(kModuleNameLimit - 1);
    size_t slash = module.rfind(L'/');
    if (slash == std::wstring::npos) return;
    std::wstring name = module.substr(slash + 1);
    // Only a dot in the file name starts an extension.
    if (size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
    std::wstring folder = module.substr(0, slash) + L"/Logs";
    // The result is ignored because the folder usually exists already; if it could not be made,
    // the open in Write fails instead.
    mkdir(win::ToUtf8(folder).c_str(), 0755);
    m_path = folder + L"/" + name + L".log";
}

void LogFile::Write(LPCWSTR message, LPCWSTR source, int line) {
    if (m_path.empty()) return;
    std::string text = Timestamp() + "  " + win::ToUtf8(source ? source : L"") +
                       "  Line:" + std::to_string(line) + "  " +
                       win::ToUtf8(message ? message : L"");
    // A long message is cut, never the line end.
    size_t room = kLineBytes - (sizeof kLineEnd - 1);
    if (text.size() > room) {
        // The byte at cut is the first one dropped, so cut steps back while that byte continues a
        // character. Room is 499 - 2 = 497: a three-byte character starting at 496 moves cut to
        // 496 and is dropped whole.
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    text += kLineEnd;
    // O_APPEND writes at the current end even when another process has added lines, and O_NOFOLLOW
    // makes the open fail when the log's name is a symbolic link.
    win::UniqueFd fd(open(win::ToUtf8(m_path).c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd) return;
    ssize_t ignored = write(fd.get(), text.data(), text.size());
    (void)ignored;
}
