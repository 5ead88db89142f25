#include "process/job.h"

#include <fcntl.h>
#include <signal.h>
#include "process/pidfd.h"

#include <algorithm>

namespace win {

namespace {

// A process that has not been reaped still answers a null signal through its
// pidfd; while it has not, its id cannot name anybody else's group.
bool NotReaped(int pidfd) { return detail::PidfdSignal(pidfd, 0) == 0; }

}  // namespace

Job::~Job() { Close(); }

void Job::Add(pid_t pid, int pidfd) {
    std::lock_guard lock(m_lock);
    DropGone();
    m_members.push_back({pid, UniqueFd(fcntl(pidfd, F_DUPFD_CLOEXEC, 3))});
}

void Job::Close() {
    std::lock_guard lock(m_lock);
    for (auto& m : m_members) {
        if (!m.pidfd || !NotReaped(m.pidfd.get())) continue;
        kill(-m.pid, SIGKILL);
        detail::PidfdSignal(m.pidfd.get(), SIGKILL);
    }
    m_members.clear();
}

size_t Job::ActiveCount() {
    std::lock_guard lock(m_lock);
    DropGone();
    return m_members.size();
}

void Job::DropGone() {
    std::erase_if(m_members, [](const Member& m) { return !m.pidfd || !NotReaped(m.pidfd.get()); });
}

}  // namespace win
