// A job object that ends every process in it when it is closed
// (JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE). A process joins at its start
// (ProcessStart::job); it then also dies with the thread that started it,
// as the job's last handle closes when a Windows program ends.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <vector>

#include "win/handles.h"

namespace win {

class Job {
public:
    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    // Closes the job: Close().
    ~Job();

    // Takes the process into the job (pidfd is duplicated, not taken).
    void Add(pid_t pid, int pidfd);
    // Kills every process of the job that is still there, with its group.
    void Close();
    // The processes of the job that have not been reaped yet.
    size_t ActiveCount();

private:
    struct Member {
        pid_t pid;
        UniqueFd pidfd;
    };
    void DropGone();

    std::mutex m_lock;
    std::vector<Member> m_members;
};

}  // namespace win
