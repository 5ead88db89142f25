#include "win/findfile.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <memory>

#include "win/text.h"

namespace win {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

DWORD AttributesOf(const std::string& path, const std::string& name) {
    // A link counts as what it points to: on Linux it is the common way to
    // have a picture in a second folder. One that points nowhere is missing.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    DWORD attrs = 0;
    if (S_ISDIR(st.st_mode)) {
        attrs |= FILE_ATTRIBUTE_DIRECTORY;
    } else if (S_ISREG(st.st_mode)) {
        attrs |= FILE_ATTRIBUTE_ARCHIVE;
        // Read-only is a flag of the file on Windows, the same for whoever
        // asks: here the owner's write bit. Whether this user may write it
        // (another user's file, a write-protected card) does not count.
        if (!(st.st_mode & S_IWUSR)) attrs |= FILE_ATTRIBUTE_READONLY;
    } else {
        attrs |= FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    }
    if (!name.empty() && name[0] == '.') attrs |= FILE_ATTRIBUTE_HIDDEN;
    return attrs;
}

// NTFS keeps names in the order of their upper-cased code units.
bool NtfsOrder(const std::wstring& a, const std::wstring& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        wint_t ua = std::towupper(static_cast<wint_t>(a[i]));
        wint_t ub = std::towupper(static_cast<wint_t>(b[i]));
        if (ua != ub) return ua < ub;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// The wildcard as fnmatch reads it: "[" and "\" would open a bracket
// expression or escape the next character, and stand for themselves here.
std::string FnmatchPattern(const std::string& wildcard) {
    std::string out;
    for (char c : wildcard) {
        if (c == '[' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::vector<FoundEntry> FindFiles(const std::wstring& pattern, DotEntries dots) {
    std::vector<FoundEntry> found;
    std::string narrow = ToUtf8(pattern);
    size_t slash = narrow.rfind('/');
    std::string folder = slash == std::string::npos ? "." : narrow.substr(0, slash);
    if (folder.empty()) folder.push_back('/');
    std::string wildcard = slash == std::string::npos ? narrow : narrow.substr(slash + 1);
    if (wildcard == "*.*") wildcard.assign(1, '*');
    if (wildcard.empty()) return found;

    DirHandle dir(opendir(folder.c_str()));
    if (!dir) return found;
    const std::string match = FnmatchPattern(wildcard);
    std::vector<std::string> names;
    while (dirent* e = readdir(dir.get())) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (fnmatch(match.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        names.push_back(std::move(name));
    }
    std::string prefix = folder;
    if (prefix != "/") prefix += '/';
    for (auto& name : names) {
        DWORD attrs = AttributesOf(prefix + name, name);
        if (attrs == INVALID_FILE_ATTRIBUTES) continue;  // vanished meanwhile, or a link to nothing
        found.push_back({FromUtf8(name), attrs});
    }
    std::sort(found.begin(), found.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return NtfsOrder(a.name, b.name); });
    if (dots == DotEntries::Yield) {
        // The folder's own entries carry its attributes, not a hidden name's.
        for (const char* name : {"..", "."})
            if (fnmatch(match.c_str(), name, FNM_CASEFOLD) == 0)
                found.insert(found.begin(), {FromUtf8(name), AttributesOf(prefix + name, "")});
    }
    return found;
}

DWORD GetFileAttributes(const std::wstring& path) {
    std::string narrow = ToUtf8(path);
    size_t slash = narrow.rfind('/');
    return AttributesOf(narrow, slash == std::string::npos ? narrow : narrow.substr(slash + 1));
}

}  // namespace win
