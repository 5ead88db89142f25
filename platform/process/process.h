// Child processes with the meaning of CreateProcessW, the waits on a process
// handle, TerminateProcess and GetExitCodeProcess.
//
// Every child leads a process group of its own, so that ending it also ends
// what it started (our tool launchers start ImageMagick, which starts its
// delegates). A child is never started through a shell: the command text is
// split by the C runtime's rules and the program is executed directly.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "win/handles.h"
#include "win/wintypes.h"

namespace win {

class Job;

constexpr DWORD STILL_ACTIVE = 259;

struct ProcessStart {
    // The program's path. Empty: the first argument of the command text,
    // looked up in PATH when it holds no "/".
    std::wstring application;
    // The Windows-style command text; its first argument is the program name
    // that the child sees.
    std::wstring commandLine;
    // The child's folder; empty keeps ours.
    std::wstring workingDir;
    // Descriptors for the child's standard output and standard error (the
    // STARTF_USESTDHANDLES case). Without them the child keeps ours; its
    // standard input always reads nothing, as a hidden program's would.
    int stdOut = -1;
    int stdErr = -1;
    // A job that the child belongs to from its start.
    Job* job = nullptr;
    // Variables ("NAME=value") that the child gets in addition to our
    // environment, replacing ours of the same name.
    std::vector<std::wstring> environment;
};

// A process handle. Closing it (the destructor) leaves the process running;
// one that has not ended yet is reaped in the background when it does.
class Process {
public:
    Process() = default;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    explicit operator bool() const { return m_pid > 0; }
    pid_t Id() const { return m_pid; }
    // A descriptor that polls readable once the process has ended (its
    // pidfd), to wait for it together with pipes; -1 for no process.
    int WaitFd() const { return m_pidfd.get(); }

    // WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT when it still
    // runs after ms milliseconds (INFINITE waits for ever), WAIT_FAILED for
    // no process.
    DWORD Wait(DWORD ms);
    // Kills the process and its group and waits until it is gone; its exit
    // code becomes code. A process that has ended already is not affected
    // (true all the same). False for no process.
    bool Terminate(DWORD code);
    // The exit code, or STILL_ACTIVE while it runs. A process ended by a
    // signal that we did not send reports 128 + the signal number.
    DWORD ExitCode();

private:
    friend DWORD CreateProcess(const ProcessStart& start, Process& process);
    bool Reap(bool block);
    void Release();

    pid_t m_pid = -1;
    UniqueFd m_pidfd;
    bool m_ended = false;
    DWORD m_exitCode = STILL_ACTIVE;
    bool m_terminated = false;
    DWORD m_terminateCode = 0;
};

// Starts the program: ERROR_SUCCESS with the process, or the system error
// code of the failure (ERROR_FILE_NOT_FOUND for a missing program,
// ERROR_PATH_NOT_FOUND for a missing folder on its path, ERROR_ACCESS_DENIED
// for a file that may not be executed).
DWORD CreateProcess(const ProcessStart& start, Process& process);

}  // namespace win
