// A tmpfs that a test mounts where it likes, with the flags it likes (a
// nosuid one, as a user's removable media are), without touching the
// machine's mounts: the mount is made in a mount namespace of the calling
// thread's own, whose mounts propagate nowhere, and the thread and the
// processes that it starts from then on see it. Needs root (CAP_SYS_ADMIN)
// and a kernel or container that allows a new mount namespace.
#pragma once

#include <string>

class TmpfsMount {
public:
    // A fresh tmpfs, root's with mode 0755, on the folder, which exists;
    // size, when given, is its room ("64k"), as mount's size option.
    TmpfsMount(const std::string& folder, bool nosuid, const std::string& size = "");
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    // Unmounts it.
    ~TmpfsMount();

    // Why it could not be mounted, or empty.
    const std::string& failure() const { return m_failure; }

private:
    std::string m_folder;
    std::string m_failure;
};
