// The program's single-instance event as a per-user lock: a lock file named
// after the event in $XDG_RUNTIME_DIR (or, when that is not set or not
// private, in the user's configuration folder, $XDG_CONFIG_HOME/pictrans/).
// The lock lives as long as the object, and ends with the process however
// it ends. Where neither place is the user's own, there is no lock: the
// object neither holds it nor finds it held.
#pragma once

#include <string>

namespace win {

class InstanceLock {
public:
    explicit InstanceLock(const std::wstring& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Another process of this user holds the lock (ERROR_ALREADY_EXISTS).
    bool AlreadyExists() const { return m_exists; }
    // This object holds it.
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    bool m_exists = false;
};

}  // namespace win
