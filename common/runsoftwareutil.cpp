#include "common/runsoftwareutil.h"

#include <fcntl.h>
#include <poll.h>

#include <chrono>
#include <cstdio>

#include "process/pipe.h"
#include "process/process.h"
#include "win/errors.h"
#include "win/text.h"

namespace {

constexpr int kHidden = 0;
constexpr size_t kChunk = 1023;
// What a program may print before we stop keeping it (we still drain the
// pipe, so that the program never blocks on its writes).
constexpr size_t kMaxOutput = 16 << 20;

void AppendCapped(std::string& out, const char* data, size_t size) {
    if (out.size() < kMaxOutput) out.append(data, std::min(size, kMaxOutput - out.size()));
}

// Waits for the process while reading its output, so that a program that
// prints more than the pipe holds does not stall until the time-out.
DWORD WaitReading(win::Process& process, int pipe, DWORD timeoutMs, std::string& out) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[kChunk];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return process.Wait(0);
        pollfd fds[2] = {{process.WaitFd(), POLLIN, 0}, {pipe, POLLIN, 0}};
        int n = poll(fds, pipe >= 0 ? 2 : 1,
                     static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
        if (n < 0 && errno != EINTR) return process.Wait(0);
        if (fds[0].revents) return process.Wait(0);
        if (pipe >= 0 && (fds[1].revents & POLLIN)) {
            long got = win::ReadPipe(pipe, buf, sizeof buf);
            if (got > 0) AppendCapped(out, buf, static_cast<size_t>(got));
        }
        if (pipe >= 0 && (fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN))
            pipe = -1;
    }
}

// What the pipe still holds, without waiting for more.
void DrainPipe(int pipe, std::string& out) {
    char buf[kChunk];
    DWORD available = 0;
    while (win::PeekPipe(pipe, available) && available > 0) {
        long got = win::ReadPipe(pipe, buf, std::min<size_t>(available, sizeof buf));
        if (got <= 0) break;
        AppendCapped(out, buf, static_cast<size_t>(got));
    }
}

}  // namespace

CRunSoftwareUtil::CRunSoftwareUtil() : m_job(std::make_unique<win::Job>()) {}

CRunSoftwareUtil::~CRunSoftwareUtil() = default;

std::shared_ptr<CRunSoftwareUtil> CRunSoftwareUtil::Instance() {
    static std::shared_ptr<CRunSoftwareUtil> instance;
    if (!instance) instance = std::make_shared<CRunSoftwareUtil>();
    return instance;
}

DWORD CRunSoftwareUtil::Run(LPCWSTR program, LPCWSTR arguments, int showCmd, LPCWSTR workingDir,
                            DWORD timeoutMs, RunProcessInfo* info, std::string* output) {
    bool capture = timeoutMs != 0 && output != nullptr;
    win::Pipe pipe;
    if (capture) {
        output->clear();
        if (DWORD err = win::CreatePipe(pipe)) return err;
    }
    win::UniqueFd devNull;
    win::ProcessStart start;
    std::wstring path = program ? program : L"";
    start.commandLine = L"\"" + path + L"\" " + (arguments ? arguments : L"");
    // A path is started as it is, whatever the quoting of the text; a bare
    // name is looked up in PATH, as the command line's first word would be.
    if (path.find(L'/') != std::wstring::npos) start.application = path;
    start.workingDir = workingDir ? workingDir : L"";
    start.job = m_job.get();
    if (showCmd == kHidden) {
        if (!capture) devNull.reset(open("/dev/null", O_WRONLY | O_CLOEXEC));
        start.stdOut = start.stdErr = capture ? pipe.write.get() : devNull.get();
    }
    std::printf("%s\r\n", win::ToUtf8(start.commandLine).c_str());

    win::Process process;
    if (DWORD err = win::CreateProcess(start, process)) {
        std::printf("CreateProcess error: %u\r\n", err);
        return err;
    }
    pipe.write.reset();
    if (info) info->dwProcessId = static_cast<DWORD>(process.Id());
    DWORD result = ERROR_SUCCESS;
    std::string collected;
    if (timeoutMs != 0) {
        DWORD wait = WaitReading(process, capture ? pipe.read.get() : -1, timeoutMs, collected);
        if (wait == WAIT_TIMEOUT) {
            result = WAIT_TIMEOUT;
            process.Terminate(0);
        }
    }
    if (info) info->dwExitCode = process.ExitCode();
    if (capture) {
        DrainPipe(pipe.read.get(), collected);
        *output = std::move(collected);
        std::printf("%s\r\n", output->c_str());
    }
    return result;
}
