#include "support/tmpfsmount.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

TmpfsMount::TmpfsMount(const std::string& folder, bool nosuid, const std::string& size)
    : m_folder(folder) {
    if (unshare(CLONE_NEWNS) != 0) {
        m_failure = std::string("no mount namespace of the test's own: ") + std::strerror(errno);
        return;
    }
    // The new namespace starts with copies of the machine's mounts, which
    // may still share what is mounted under them with the machine's.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_failure = std::string("cannot make the test's mounts private: ") + std::strerror(errno);
        return;
    }
    const std::string options = "mode=0755" + (size.empty() ? "" : ",size=" + size);
    if (mount("pictrans-test", folder.c_str(), "tmpfs", nosuid ? MS_NOSUID : 0, options.c_str()) !=
        0)
        m_failure = "cannot mount a tmpfs on " + folder + ": " + std::strerror(errno);
}

TmpfsMount::~TmpfsMount() {
    if (m_failure.empty()) umount2(m_folder.c_str(), MNT_DETACH);
}
