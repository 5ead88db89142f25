#include "support/capture.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include "process/cmdline.h"
#include "process/pipe.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/text.h"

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
