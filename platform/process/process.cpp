#include "process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "process/pidfd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "process/cmdline.h"
#include "process/job.h"
#include "win/errors.h"
#include "win/text.h"

#ifndef P_PIDFD
#define P_PIDFD static_cast<idtype_t>(3)
#endif

extern char** environ;

namespace win {

namespace {

// Everything the child needs, made before vfork: after it, the child may
// only make system calls on this data.
struct ChildPlan {
    std::string path;
    std::vector<std::string> args;
    std::vector<char*> argv;
    std::vector<std::string> env;
    std::vector<char*> envp;  // empty: ours
    std::string workingDir;
    int stdOut = -1;
    int stdErr = -1;
    bool dieWithParent = false;
    pid_t parent = 0;
};

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program as Windows finds it when no application name is given: a name
// with a folder as it is, a bare name through PATH.
std::string ResolveProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/bin:/bin";
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return name;
}

[[noreturn]] void ReportAndExit(int errorPipe, int err) {
    ssize_t ignored = write(errorPipe, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

[[noreturn]] void RunChild(const ChildPlan& plan, int nullFd, int errorPipe) {
    setpgid(0, 0);
    if (plan.dieWithParent) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != plan.parent) _exit(127);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (plan.stdOut >= 0) dup2(plan.stdOut, STDOUT_FILENO);
    if (plan.stdErr >= 0) dup2(plan.stdErr, STDERR_FILENO);
    dup2(nullFd, STDIN_FILENO);
    if (!plan.workingDir.empty() && chdir(plan.workingDir.c_str()) != 0)
        ReportAndExit(errorPipe, errno);
    // Only the three standard streams reach the program; the error pipe
    // closes itself on a successful exec.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execve(plan.path.c_str(), plan.argv.data(), plan.envp.empty() ? environ : plan.envp.data());
    ReportAndExit(errorPipe, errno);
}

DWORD ErrorOfFailedStart(int err, const std::string& path) {
    if (err != ENOENT) return ErrorFromErrno(err);
    std::string dir = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    struct stat st {};
    if (!dir.empty() && stat(dir.c_str(), &st) != 0) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

int ReadChildError(int fd) {
    int err = 0;
    for (;;) {
        ssize_t n = read(fd, &err, sizeof err);
        if (n < 0 && errno == EINTR) continue;
        return n == static_cast<ssize_t>(sizeof err) ? err : 0;
    }
}

std::string_view VariableName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Our environment with the given variables set over it.
void MakeEnvironment(const std::vector<std::wstring>& extra, ChildPlan& plan) {
    if (extra.empty()) return;
    for (const auto& entry : extra) plan.env.push_back(ToUtf8(entry));
    for (char** e = environ; e && *e; ++e) {
        std::string_view name = VariableName(*e);
        bool replaced = false;
        for (size_t i = 0; i < extra.size() && !replaced; ++i)
            replaced = VariableName(plan.env[i]) == name;
        if (!replaced) plan.env.emplace_back(*e);
    }
    for (auto& entry : plan.env) plan.envp.push_back(entry.data());
    plan.envp.push_back(nullptr);
}

ChildPlan MakePlan(const ProcessStart& start) {
    ChildPlan plan;
    for (const auto& arg : SplitCommandLine(start.commandLine)) plan.args.push_back(ToUtf8(arg));
    plan.path =
        start.application.empty() ? ResolveProgram(plan.args[0]) : ToUtf8(start.application);
    for (auto& arg : plan.args) plan.argv.push_back(arg.data());
    plan.argv.push_back(nullptr);
    plan.workingDir = ToUtf8(start.workingDir);
    plan.stdOut = start.stdOut;
    plan.stdErr = start.stdErr;
    plan.dieWithParent = start.job != nullptr;
    MakeEnvironment(start.environment, plan);
    plan.parent = getpid();
    return plan;
}

}  // namespace

DWORD CreateProcess(const ProcessStart& start, Process& process) {
    ChildPlan plan = MakePlan(start);
    if (plan.path.empty()) return ERROR_FILE_NOT_FOUND;
    UniqueFd nullFd(open("/dev/null", O_RDONLY | O_CLOEXEC));
    int fds[2];
    if (!nullFd || pipe2(fds, O_CLOEXEC) != 0) return ErrorFromErrno(errno);
    UniqueFd errorRead(fds[0]), errorWrite(fds[1]);

    // vfork: the child borrows our memory until it executes the program, so
    // starting a tool costs the same however large the program has grown
    // (fork would copy the page tables of every library we have loaded).
    // RunChild only makes system calls on what MakePlan prepared.
    pid_t pid = vfork();
    if (pid < 0) return ErrorFromErrno(errno);
    if (pid == 0) RunChild(plan, nullFd.get(), errorWrite.get());
    setpgid(pid, pid);
    errorWrite.reset();
    if (int err = ReadChildError(errorRead.get())) {
        waitpid(pid, nullptr, 0);
        return ErrorOfFailedStart(err, plan.path);
    }
    UniqueFd pidfd(detail::PidfdOpen(pid));
    if (!pidfd) {
        int err = errno;
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return ErrorFromErrno(err);
    }
    if (start.job) start.job->Add(pid, pidfd.get());
    process = Process();
    process.m_pid = pid;
    process.m_pidfd = std::move(pidfd);
    return ERROR_SUCCESS;
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
    if (this == &other) return *this;
    Release();
    m_pid = std::exchange(other.m_pid, -1);
    m_pidfd = std::move(other.m_pidfd);
    m_ended = other.m_ended;
    m_exitCode = other.m_exitCode;
    m_terminated = other.m_terminated;
    m_terminateCode = other.m_terminateCode;
    return *this;
}

Process::~Process() { Release(); }

void Process::Release() {
    if (m_pid > 0 && !m_ended && !Reap(false)) {
        // Windows lets a process outlive its handle; we reap it when it ends
        // so that it leaves no zombie behind.
        std::thread([fd = std::move(m_pidfd)] {
            siginfo_t info{};
            while (waitid(P_PIDFD, fd.get(), &info, WEXITED) != 0 && errno == EINTR) {
            }
        }).detach();
    }
    m_pid = -1;
    m_pidfd.reset();
    m_ended = false;
}

bool Process::Reap(bool block) {
    if (m_ended) return true;
    siginfo_t info{};
    int flags = WEXITED | (block ? 0 : WNOHANG);
    int rc;
    while ((rc = waitid(P_PIDFD, m_pidfd.get(), &info, flags)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // Not ours to wait for any more (reaped elsewhere): treat as ended.
        m_ended = true;
        m_exitCode = m_terminated ? m_terminateCode : 0;
        return true;
    }
    if (info.si_pid == 0) return false;
    m_ended = true;
    if (info.si_code == CLD_EXITED)
        m_exitCode = static_cast<DWORD>(info.si_status);
    else
        m_exitCode = m_terminated ? m_terminateCode : 128 + static_cast<DWORD>(info.si_status);
    return true;
}

DWORD Process::Wait(DWORD ms) {
    if (m_pid <= 0) return WAIT_FAILED;
    if (m_ended) return WAIT_OBJECT_0;
    if (ms == INFINITE) return Reap(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    pollfd p{m_pidfd.get(), POLLIN, 0};
    int rc;
    while ((rc = poll(&p, 1, static_cast<int>(std::min<DWORD>(ms, INT_MAX)))) < 0 &&
           errno == EINTR) {
    }
    if (rc == 0) return WAIT_TIMEOUT;
    return Reap(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
}

bool Process::Terminate(DWORD code) {
    if (m_pid <= 0) return false;
    if (m_ended || Reap(false)) return true;
    m_terminated = true;
    m_terminateCode = code;
    // The child is not reaped yet, so its id still names its group.
    kill(-m_pid, SIGKILL);
    detail::PidfdSignal(m_pidfd.get(), SIGKILL);
    Reap(true);
    return true;
}

DWORD Process::ExitCode() {
    if (m_pid <= 0) return STILL_ACTIVE;
    Reap(false);
    return m_ended ? m_exitCode : STILL_ACTIVE;
}

}  // namespace win
