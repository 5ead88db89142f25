#include "win/fileops.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win/errors.h"
#include "win/text.h"

namespace win {

namespace {

BOOL Fail(int err) {
    SetLastError(ErrorFromErrno(err));
    return FALSE;
}

// For file systems that know no RENAME_NOREPLACE: a second name that
// cannot exist twice, then the old one goes. Folders and file systems
// without links take a plain rename after a look at the target, which a
// racing writer could still slip under.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str());
    if (errno == EEXIST) return -1;
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

}  // namespace

BOOL MoveFileW(const std::wstring& from, const std::wstring& to) {
    const std::string source = ToUtf8(from);
    const std::string target = ToUtf8(to);
    if (source.empty() || target.empty()) return Fail(ENOENT);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
    if (errno != EINVAL && errno != ENOSYS) return Fail(errno);
    if (RenameWithoutReplacing(source, target) == 0) return TRUE;
    return Fail(errno);
}

BOOL DeleteFileW(const std::wstring& path) {
    const std::string name = ToUtf8(path);
    if (name.empty()) return Fail(ENOENT);
    if (unlink(name.c_str()) == 0) return TRUE;
    return Fail(errno);
}

}  // namespace win
