#include "win/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "win/knownfolders.h"
#include "win/text.h"
#include "win/userplaces.h"

namespace win {

namespace {

// A folder of this user in whose mode none of the bits `closed` is set.
bool IsOwnFolder(const std::string& path, mode_t closed) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & closed) == 0;
}

// $XDG_RUNTIME_DIR when it is a folder of this user that nobody else may
// enter; else the user's configuration folder when it is theirs and nobody
// else may write it. Never a folder under the shared temporary folder:
// another user can take any name there first and keep the program from
// starting. Empty when there is no such place.
std::string LockFolder() {
    const std::string runtime = RuntimeDir();
    if (IsOwnFolder(runtime, 077)) return runtime + "/";
    const std::string config = ToUtf8(UserConfigDir());
    if (IsOwnFolder(config, 022)) return config;
    return {};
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
