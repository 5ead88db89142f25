#include "win/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "win/errors.h"
#include "win/handles.h"
#include "win/placefile.h"
#include "win/text.h"

namespace win {

namespace {

constexpr std::uintmax_t kMaxProfileBytes = 4u << 20;

// One line of the file, with its line end kept so that rewriting is exact.
struct Line {
    std::string text;  // without the line end
    std::string end;   // "\n", "\r\n" or "" for a last line without one
};

struct Profile {
    std::vector<Line> lines;
    std::string newline = "\n";
};

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    std::wstring wa = FromUtf8(a);
    std::wstring wb = FromUtf8(b);
    if (wa.size() != wb.size()) return false;
    for (size_t i = 0; i < wa.size(); ++i)
        if (std::towlower(static_cast<wint_t>(wa[i])) != std::towlower(static_cast<wint_t>(wb[i])))
            return false;
    return true;
}

// The name of a section header line, or nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line, or nothing.
std::optional<std::string_view> KeyName(std::string_view line) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty() || key.front() == ';' || key.front() == '[') return std::nullopt;
    return key;
}

// Reads the file; nothing when it exists but cannot be read or is too big.
// A missing file reads as empty.
std::optional<Profile> Load(const std::string& path, bool* existed) {
    Profile p;
    *existed = false;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? std::optional(p) : std::nullopt;
    if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kMaxProfileBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    *existed = true;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() > kMaxProfileBytes) return std::nullopt;
    if (data.starts_with("\xEF\xBB\xBF")) data.erase(0, 3);
    size_t pos = 0;
    bool sawEnd = false;
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text = data.substr(pos);
            pos = data.size();
        } else {
            line.text = data.substr(pos, nl - pos);
            // Appended, not assigned: GCC 12 misreads an assignment of a
            // short literal here as an overlapping copy (-Wrestrict).
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end.push_back('\r');
            }
            line.end.push_back('\n');
            if (!sawEnd) {
                p.newline = line.end;
                sawEnd = true;
            }
            pos = nl + 1;
        }
        p.lines.push_back(std::move(line));
    }
    return p;
}

bool Save(const std::string& path, const Profile& p) {
    std::string data;
    for (const auto& line : p.lines) data += line.text + line.end;
    // A settings file keeps its own permissions.
    struct stat st {};
    unsigned mode = stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : NewFileMode();
    return ReplaceFileContents(path, data, mode);
}

// Two writers that both read, change and write back the file would lose
// one's key: a write holds the lock of the file's folder throughout.
class FolderLock {
public:
    explicit FolderLock(const std::string& path) {
        size_t slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        m_fd.reset(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        while (m_fd && flock(m_fd.get(), LOCK_EX) != 0)
            if (errno != EINTR) m_fd.reset();
    }
    explicit operator bool() const { return static_cast<bool>(m_fd); }

private:
    UniqueFd m_fd;
};

// A line break in a name or value would make lines of its own: keys and
// sections that nobody wrote.
bool HasLineBreak(LPCWSTR text) {
    return text && std::wstring_view(text).find_first_of(L"\r\n") != std::wstring_view::npos;
}

// Index of the first line of the matching section's header, or -1.
int FindSection(const Profile& p, std::string_view section) {
    for (size_t i = 0; i < p.lines.size(); ++i) {
        auto name = SectionName(p.lines[i].text);
        if (name && EqualNoCase(*name, section)) return static_cast<int>(i);
    }
    return -1;
}

// One past the last line of the section whose header is at `header`.
size_t SectionEnd(const Profile& p, size_t header) {
    size_t i = header + 1;
    while (i < p.lines.size() && !SectionName(p.lines[i].text)) ++i;
    return i;
}

int FindKey(const Profile& p, size_t header, std::string_view key) {
    size_t end = SectionEnd(p, header);
    for (size_t i = header + 1; i < end; ++i) {
        auto name = KeyName(p.lines[i].text);
        if (name && EqualNoCase(*name, key)) return static_cast<int>(i);
    }
    return -1;
}

std::string Unquote(std::string_view v) {
    v = Trim(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

DWORD CopyOut(const std::wstring& text, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = L'\0';
    return static_cast<DWORD>(n);
}

void EnsureLastLineEnds(Profile& p) {
    if (!p.lines.empty() && p.lines.back().end.empty()) p.lines.back().end = p.newline;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR path) {
    std::wstring fallback = defaultValue ? defaultValue : L"";
    while (!fallback.empty() && (fallback.back() == L' ' || fallback.back() == L'\t'))
        fallback.pop_back();
    if (!section || !key || !path) return CopyOut(fallback, buffer, size);
    bool existed = false;
    auto p = Load(ToUtf8(path), &existed);
    if (!p) return CopyOut(fallback, buffer, size);
    int header = FindSection(*p, ToUtf8(section));
    if (header < 0) return CopyOut(fallback, buffer, size);
    int at = FindKey(*p, static_cast<size_t>(header), ToUtf8(key));
    if (at < 0) return CopyOut(fallback, buffer, size);
    const std::string& line = p->lines[static_cast<size_t>(at)].text;
    return CopyOut(FromUtf8(Unquote(std::string_view(line).substr(line.find('=') + 1))), buffer,
                   size);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path) {
    if (!section || !path) return FALSE;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return FALSE;
    std::string file = ToUtf8(path);
    FolderLock lock(file);
    if (!lock) return FALSE;
    bool existed = false;
    auto p = Load(file, &existed);
    if (!p) return FALSE;
    std::string sec = ToUtf8(section);
    int header = FindSection(*p, sec);

    if (!key) {  // remove the section
        if (header < 0) return TRUE;
        size_t end = SectionEnd(*p, static_cast<size_t>(header));
        p->lines.erase(p->lines.begin() + header, p->lines.begin() + static_cast<long>(end));
        return Save(file, *p) ? TRUE : FALSE;
    }
    std::string k = ToUtf8(key);
    if (header < 0) {
        if (!value) return TRUE;
        EnsureLastLineEnds(*p);
        p->lines.push_back({"[" + sec + "]", p->newline});
        p->lines.push_back({k + "=" + ToUtf8(value), p->newline});
        return Save(file, *p) ? TRUE : FALSE;
    }
    int at = FindKey(*p, static_cast<size_t>(header), k);
    if (!value) {
        if (at < 0) return TRUE;
        p->lines.erase(p->lines.begin() + at);
        return Save(file, *p) ? TRUE : FALSE;
    }
    if (at >= 0) {
        Line& line = p->lines[static_cast<size_t>(at)];
        line.text =
            std::string(Trim(line.text.substr(0, line.text.find('=')))) + "=" + ToUtf8(value);
    } else {
        // After the section's last non-blank line, so blank separators stay.
        size_t end = SectionEnd(*p, static_cast<size_t>(header));
        size_t insert = end;
        while (insert > static_cast<size_t>(header) + 1 && Trim(p->lines[insert - 1].text).empty())
            --insert;
        if (insert == p->lines.size()) EnsureLastLineEnds(*p);
        if (insert > 0 && p->lines[insert - 1].end.empty()) p->lines[insert - 1].end = p->newline;
        p->lines.insert(p->lines.begin() + static_cast<long>(insert),
                        {k + "=" + ToUtf8(value), p->newline});
    }
    return Save(file, *p) ? TRUE : FALSE;
}

}  // namespace win
