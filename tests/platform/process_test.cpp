/*
 * Starts real programs through the Windows-style process layer and checks arguments, exit codes,
 * error codes, termination and pipes. Where a test must know about a grandchild, the shell prints
 * that process's id into a pipe and the test reads it from there. Jobs and Terminate are expected
 * to end whole process trees, so the tests then poll /proc for the grandchild. In each such test
 * the parent closes its own write end after the start, so that reading can reach the end of the
 * pipe.
 */
#include "process/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "process/cmdline.h"
#include "process/job.h"
#include "process/pipe.h"
#include "support/capture.h"
#include "support/scratchdir.h"
#include "win/errors.h"

namespace {

// True once the process is gone or a zombie waiting for whoever adopted it.
bool Dead(pid_t pid) {
    // Up to 200 looks 10 ms apart, about two seconds, because a killed process may take a moment
    // to disappear.
    for (int i = 0; i < 200; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        // The state letter follows the bracketed command name, as in "123 (sleep) Z".
        if (line.find(") Z") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Process, GivesTheSplitArgumentsToTheProgramUnchanged) {
    win::ProcessStart start;
    start.application = L"/usr/bin/printf";
    // The leading space makes the program's own name argument empty, so "[%s]" is the first real
    // argument. printf repeats this format for each of the three strings that follow, which shows
    // exactly where each one begins and ends.
    start.commandLine = L" [%s] " + win::QuoteArgument(L"a b") + L" " +
                        win::QuoteArgument(LR"(q"uo\te)") + L" " + win::QuoteArgument(L"图 片");
    EXPECT_EQ(RunAndCapture(start), "[a b][q\"uo\\te][图 片]");

    // Without an application name the first argument is the program, found
    // in PATH; the working folder is the child's.
    ScratchDir tmp;
    start.application.clear();
    start.commandLine = L"pwd";
    start.workingDir = tmp.wpath();
    // pwd prints no trailing slash, while tmp.path() has one.
    EXPECT_EQ(RunAndCapture(start), tmp.path().substr(0, tmp.path().size() - 1) + "\n");
}

TEST(Process, ReportsExitCodes) {
    win::ProcessStart start;
    start.application = L"/bin/sh";
    start.commandLine = L"sh -c \"exit 7\"";
    DWORD code = 0;
    RunAndCapture(start, &code);
    EXPECT_EQ(code, 7u);
}

TEST(Process, StartFailuresGiveWindowsErrorCodes) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("plain"), "#!/bin/sh\n"));
    // The system reports a missing file and a missing folder with the same error, so the layer has
    // to tell them apart. "plain" exists but was never made executable.
    const std::pair<std::wstring, DWORD> cases[] = {
        {tmp.wfile("missing"), ERROR_FILE_NOT_FOUND},
        {tmp.wfile("nofolder/missing"), ERROR_PATH_NOT_FOUND},
        {tmp.wfile("plain"), ERROR_ACCESS_DENIED},
    };
    for (const auto& [path, code] : cases) {
        win::ProcessStart start;
        start.application = path;
        start.commandLine = L" x";
        win::Process p;
        EXPECT_EQ(win::CreateProcess(start, p), code);
        EXPECT_FALSE(p);
    }
}

TEST(Process, WaitTimesOutAndTerminateEndsTheWholeGroup) {
    win::Pipe pipe;
    ASSERT_EQ(win::CreatePipe(pipe), ERROR_SUCCESS);
    win::ProcessStart start;
    start.application = L"/bin/sh";
    // The shell puts sleep in the background, prints its id and waits, so there is a child and a
    // grandchild to end.
    start.commandLine = L"sh -c \"sleep 30 & echo $!; wait\"";
    start.stdOut = pipe.write.get();
    win::Process p;
    ASSERT_EQ(win::CreateProcess(start, p), ERROR_SUCCESS);
    pipe.write.reset();
    char buf[32] = {};
    // One byte less than the buffer, so that the text stays zero-terminated for atoi.
    ASSERT_GT(win::ReadPipe(pipe.read.get(), buf, sizeof buf - 1), 0);
    pid_t grandchild = std::atoi(buf);

    EXPECT_EQ(p.Wait(50), WAIT_TIMEOUT);
    EXPECT_EQ(p.ExitCode(), win::STILL_ACTIVE);
    EXPECT_TRUE(p.Terminate(3));
    // A zero wait must succeed at once: Terminate may not return before the process has ended.
    EXPECT_EQ(p.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(p.ExitCode(), 3u);
    EXPECT_TRUE(Dead(grandchild));

    // An ended process keeps its own code.
    start.commandLine = L"sh -c \"exit 5\"";
    // The pipe's write end is closed by now, so its old descriptor must not be handed to the new
    // child.
    start.stdOut = -1;
    ASSERT_EQ(win::CreateProcess(start, p), ERROR_SUCCESS);
    ASSERT_TRUE(WaitForExit(p, "sh -c \"exit 5\""));
    EXPECT_TRUE(p.Terminate(3));
    EXPECT_EQ(p.ExitCode(), 5u);
}

TEST(Job, ClosingEndsItsProcessesAndWhatTheyStarted) {
    win::Pipe pipe;
    ASSERT_EQ(win::CreatePipe(pipe), ERROR_SUCCESS);
    win::Process p;
    char buf[32] = {};
    {
        win::Job job;
        win::ProcessStart start;
        start.application = L"/bin/sh";
        start.commandLine = L"sh -c \"sleep 30 & echo $!; wait\"";
        start.stdOut = pipe.write.get();
        start.job = &job;
        ASSERT_EQ(win::CreateProcess(start, p), ERROR_SUCCESS);
        pipe.write.reset();
        ASSERT_GT(win::ReadPipe(pipe.read.get(), buf, sizeof buf - 1), 0);
        // The shell's background sleep is not counted, though closing the job must end it as well.
        EXPECT_EQ(job.ActiveCount(), 1u);
    }
    EXPECT_EQ(p.Wait(5000), WAIT_OBJECT_0);
    // Death by signal is reported as 128 plus its number: 128 + 9 = 137.
    EXPECT_EQ(p.ExitCode(), 128u + SIGKILL);
    EXPECT_TRUE(Dead(std::atoi(buf)));
}

TEST(Job, ItsProcessesDieWithTheProgram) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    win::UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    pid_t program = fork();
    ASSERT_GE(program, 0);
    // The forked copy plays the program. It sends the id of its child through the pipe, then
    // vanishes.
    if (program == 0) {
        win::Job job;
        win::Process p;
        win::ProcessStart start;
        start.application = L"/bin/sleep";
        start.commandLine = L"sleep 30";
        start.job = &job;
        if (win::CreateProcess(start, p) != ERROR_SUCCESS) _exit(1);
        pid_t pid = p.Id();
        ssize_t ignored = write(writeEnd.get(), &pid, sizeof pid);
        (void)ignored;
        _exit(0);  // no destructors: as if the program crashed
    }
    // Without this the read below would block forever if the forked copy exited before writing.
    writeEnd.reset();
    pid_t child = 0;
    ASSERT_EQ(read(readEnd.get(), &child, sizeof child), static_cast<ssize_t>(sizeof child));
    waitpid(program, nullptr, 0);
    EXPECT_TRUE(Dead(child));
}

TEST(Pipe, PeekSeesWaitingBytesUntilTheWriterIsGone) {
    win::Pipe pipe;
    ASSERT_EQ(win::CreatePipe(pipe), ERROR_SUCCESS);
    // Starts at a value that is neither 0 nor 3, so the call must really set it.
    DWORD available = 99;
    EXPECT_TRUE(win::PeekPipe(pipe.read.get(), available));
    EXPECT_EQ(available, 0u);
    ASSERT_EQ(write(pipe.write.get(), "abc", 3), 3);
    pipe.write.reset();
    EXPECT_TRUE(win::PeekPipe(pipe.read.get(), available));
    EXPECT_EQ(available, 3u);
    char buf[8];
    EXPECT_EQ(win::ReadPipe(pipe.read.get(), buf, sizeof buf), 3);
    // Peek fails only after the bytes are drained and the writer is gone; with bytes left it still
    // succeeded above. The read then gives 0, the end of the pipe.
    EXPECT_FALSE(win::PeekPipe(pipe.read.get(), available));
    EXPECT_EQ(win::ReadPipe(pipe.read.get(), buf, sizeof buf), 0);
}

}  // namespace
