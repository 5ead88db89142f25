#include "win/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "win/knownfolders.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace win {

namespace {

// $XDG_RUNTIME_DIR when it is a folder of this user that nobody else may
// enter; the private temporary folder at its fixed name otherwise. Never
// the folder that stands in for that one when another user holds the name:
// two processes that start at the same moment may each make their own
// there, and each would hold a lock of its own. Empty when there is no
// such place.
std::string LockFolder() {
    const std::string runtime = RuntimeDir();
    struct stat st {};
    if (!runtime.empty() && stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 077) == 0)
        return runtime + "/";
    return ToUtf8(FixedPrivateTempDir());
}

}  // namespace

InstanceLock::InstanceLock(const std::wstring& name) {
    const std::string folder = LockFolder();
    if (folder.empty() || name.empty() || name.find(L'/') != std::wstring::npos) return;
    const std::string path = folder + ToUtf8(name) + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_exists = errno == EWOULDBLOCK;
        close(fd);
        return;
    }
    m_fd = fd;
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) close(m_fd);
}

}  // namespace win
