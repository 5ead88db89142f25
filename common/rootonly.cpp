#include "common/rootonly.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <deque>
#include <utility>
#include <vector>

#include "win/handles.h"

namespace {

// As many as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

// One entry of the walk, held open so that what was checked is what the
// walk goes on from.
struct Entry {
    win::UniqueFd fd;
    struct stat st {};
};

bool WritableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// A folder on the way: root's, and kept from others unless sticky, where
// they cannot touch root's entries.
bool MayPassThrough(const struct stat& st) {
    return !WritableByOthers(st) || (st.st_mode & S_ISVTX) != 0;
}

// Whether the file system of fd may be one that a user mounted: FUSE, whose
// process reports whatever owners it likes, or anything mounted nosuid, as
// every mount that a user may make (removable media, loop images) is. Such
// a file system shows what its user prepared and can be swapped, with all
// that lies on it and below it, while the password is asked: so it counts
// against every entry of the walk, not only the file at its end.
bool MaybeMountedByAUser(int fd) {
    struct statfs fs {};
    struct statvfs mount {};
    return fstatfs(fd, &fs) != 0 || fs.f_type == FUSE_SUPER_MAGIC || fstatvfs(fd, &mount) != 0 ||
           (mount.f_flag & ST_NOSUID) != 0;
}

// name inside folder, a link itself rather than what it names; true when it
// is root's and lies on a file system that no user mounted.
bool OpenRootsEntry(int folder, const char* name, Entry& entry) {
    entry.fd.reset(openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    return entry.fd && fstat(entry.fd.get(), &entry.st) == 0 && entry.st.st_uid == 0 &&
           !MaybeMountedByAUser(entry.fd.get());
}

// The non-empty components of path, in front of those still to walk. A
// trailing "/" becomes a ".", which only a folder can be followed by.
void PutInFront(const std::string& path, std::deque<std::string>& rest) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (!parts.empty() && path.back() == '/') parts.emplace_back(".");
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

// The target of the link that entry holds; empty when it cannot be read.
std::string LinkTarget(const Entry& entry) {
    std::string target(PATH_MAX, '\0');
    const ssize_t got = readlinkat(entry.fd.get(), "", target.data(), target.size());
    if (got <= 0 || static_cast<size_t>(got) >= target.size()) return {};
    target.resize(static_cast<size_t>(got));
    return target;
}

}  // namespace

bool OnlyRootMayChange(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    // The folders walked through, "/" first: ".." steps back along them.
    std::vector<Entry> folders(1);
    if (!OpenRootsEntry(AT_FDCWD, "/", folders.back())) return false;
    struct stat last = folders.back().st;
    std::deque<std::string> rest;
    PutInFront(path, rest);
    int links = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.front());
        rest.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            if (folders.size() > 1) folders.pop_back();
            last = folders.back().st;
            continue;
        }
        if (!MayPassThrough(folders.back().st)) return false;
        Entry entry;
        if (!OpenRootsEntry(folders.back().fd.get(), name.c_str(), entry)) return false;
        if (S_ISLNK(entry.st.st_mode)) {
            const std::string target = LinkTarget(entry);
            if (++links > kMaxLinks || target.empty()) return false;
            if (target.front() == '/') folders.resize(1);
            last = folders.back().st;
            PutInFront(target, rest);
            continue;
        }
        last = entry.st;
        if (S_ISDIR(entry.st.st_mode))
            folders.push_back(std::move(entry));
        else if (!rest.empty())
            return false;  // a file in the middle of a path names nothing
    }
    return !WritableByOthers(last);
}

std::string TrustedKeyBeside(const std::string& helper) {
    const size_t slash = helper.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string key = helper.substr(0, slash + 1) + "signing-key.pem";
    return OnlyRootMayChange(helper) && OnlyRootMayChange(key) ? key : std::string();
}
