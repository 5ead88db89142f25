/*
 * Tries the candidate folders in turn and returns the first whose whole path, from / down, passes
 * the same test of owner, mode and file system. A call that fails counts as not passing.
 */
#include "support/rootsalone.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <filesystem>

namespace {

bool LooksRootsAlone(const std::string& folder) {
    struct stat st {};
    struct statfs fs {};
    struct statvfs mount {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR.
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0 &&
           ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0) &&
           statfs(folder.c_str(), &fs) == 0 && fs.f_type != FUSE_SUPER_MAGIC &&
           statvfs(folder.c_str(), &mount) == 0 && (mount.f_flag & ST_NOSUID) == 0;
}

// Each folder from / down to folder, which is absolute and plain (no ".",
// ".." or doubled "/").
bool EveryFolderLooksRootsAlone(const std::string& folder) {
    if (!LooksRootsAlone("/")) return false;
    // For /var/tmp this looks at /var, then at the whole path: at the last step slash is npos and
    // substr takes everything.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        if (!LooksRootsAlone(folder.substr(0, slash))) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::string FolderOfRootsAlone() {
    const char* temp = std::getenv("TMPDIR");
    for (const char* candidate : {temp ? temp : "", "/tmp", "/var/tmp"}) {
        const std::filesystem::path path(candidate);
        if (!path.is_absolute()) continue;
        // Tidies the text alone and resolves no links, so that the walk still meets them.
        std::string folder = path.lexically_normal().string();
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (folder != "/" && EveryFolderLooksRootsAlone(folder)) return folder;
    }
    return {};
}
