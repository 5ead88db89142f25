/*
 * Runs child processes with their standard output on a pipe and drains that pipe against one
 * deadline before waiting for the exit, since a child blocked on a full pipe would never end.
 * RunTool builds the command line and goes through RunAndCapture; RunToolSucceeds keeps only its
 * verdict. Failures are recorded on the current test without leaving the function, so the caller
 * still gets the text collected so far.
 */
#include "support/capture.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <chrono>

#include "process/cmdline.h"
#include "process/pipe.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/text.h"

::testing::AssertionResult WaitForExit(win::Process& process, const std::string& what,
                                       DWORD limitMs) {
    if (process.Wait(limitMs) == WAIT_OBJECT_0) return ::testing::AssertionSuccess();
    process.Terminate(255);
    return ::testing::AssertionFailure()
           << what << " still ran " << limitMs / 1000 << " s after it started, and was ended";
}

std::string RunAndCapture(win::ProcessStart start, DWORD* exitCode) {
    win::Pipe pipe;
    EXPECT_EQ(win::CreatePipe(pipe), ERROR_SUCCESS);
    start.stdOut = pipe.write.get();
    win::Process process;
    EXPECT_EQ(win::CreateProcess(start, process), ERROR_SUCCESS);
    // The parent's copy of the write end has to go, or the read below would never see the end of
    // the output.
    pipe.write.reset();
    const std::string what = win::ToUtf8(start.commandLine);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildLimitMs);
    std::string out;
    char buf[256];
    for (;;) {
        // Its output ends when it does, or when a child it left behind
        // lets go of the pipe: both by the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{pipe.read.get(), POLLIN, 0};
        // A deadline already passed counts as a time-out without polling, because a negative limit
        // would make poll wait forever.
        const int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            process.Terminate(255);
            ADD_FAILURE() << what << " still wrote to its output " << kChildLimitMs / 1000
                          << " s after it started, and was ended";
            break;
        }
        const long n = win::ReadPipe(pipe.read.get(), buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, n);
    }
    // The output can end before the process does, so the exit gets a fresh limit: at worst 120 s
    // of reading and then 120 s of waiting.
    EXPECT_TRUE(WaitForExit(process, what));
    if (exitCode) *exitCode = process.ExitCode();
    return out;
}

std::string RunTool(const std::string& tool, const std::vector<std::string>& args, bool& ok) {
    win::ProcessStart start;
    start.application = win::FromUtf8("/usr/bin/" + tool);
    start.commandLine = win::FromUtf8(tool);
    for (const auto& arg : args) start.commandLine += L" " + win::QuoteArgument(win::FromUtf8(arg));
    win::UniqueFd discard(open("/dev/null", O_WRONLY | O_CLOEXEC));
    start.stdErr = discard.get();
    DWORD code = 1;
    std::string out = RunAndCapture(start, &code);
    ok = code == 0;
    return out;
}

bool RunToolSucceeds(const std::string& tool, const std::vector<std::string>& args) {
    bool ok = false;
    RunTool(tool, args, ok);
    return ok;
}
