#include "support/capture.h"

#include <gtest/gtest.h>

#include "process/pipe.h"
#include "win/errors.h"

std::string RunAndCapture(win::ProcessStart start, DWORD* exitCode) {
    win::Pipe pipe;
    EXPECT_EQ(win::CreatePipe(pipe), ERROR_SUCCESS);
    start.stdOut = pipe.write.get();
    win::Process process;
    EXPECT_EQ(win::CreateProcess(start, process), ERROR_SUCCESS);
    pipe.write.reset();
    std::string out;
    char buf[256];
    for (long n; (n = win::ReadPipe(pipe.read.get(), buf, sizeof buf)) > 0;) out.append(buf, n);
    process.Wait(INFINITE);
    if (exitCode) *exitCode = process.ExitCode();
    return out;
}
