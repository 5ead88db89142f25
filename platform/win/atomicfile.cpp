/*
 * Writes the bytes to a uniquely named temporary file, then renames it over the target; until that
 * rename the target is not touched, and each later failure removes the temporary.
 */
#include "win/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "win/errors.h"
#include "win/handles.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace win {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        // A write may take only part of the bytes, so the loop goes on with the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

unsigned long ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    // The temporary shares the target's folder because rename cannot cross file systems.
    std::wstring temp = CreateUniqueFile(FromUtf8(folder), L".", L".tmp");
    if (temp.empty()) return ErrorFromErrno(errno);
    std::string tempPath = ToUtf8(temp);
    UniqueFd fd(open(tempPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    bool ok =
        fd && fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), bytes) && fsync(fd.get()) == 0;
    // Saved at once, since the calls that follow may overwrite errno.
    int err = errno;
    if (ok) {
        ok = close(fd.release()) == 0 && std::rename(tempPath.c_str(), path.c_str()) == 0;
        err = errno;
    }
    if (ok) return ERROR_SUCCESS;
    unlink(tempPath.c_str());
    return err ? ErrorFromErrno(err) : ERROR_WRITE_FAULT;
}

}  // namespace win
