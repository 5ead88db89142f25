/*
 * Runs real shell commands through the helpers that wait for a program, collect its output, or
 * start it on a pipe.
 */
#include "common/processhelpers.h"

#include <gtest/gtest.h>

#include "process/pipe.h"
#include "support/capture.h"
#include "support/scratchdir.h"
#include "win/errors.h"
#include "win/text.h"

namespace {

TEST(ProcessHelpers, RunHiddenAndWaitWaitsForTheProgram) {
    ScratchDir tmp;
    // The delay makes the flag file appear late, so reading it right after the call proves the
    // wait.
    CDuiString cmd = L"sh -c \"sleep 0.1; echo done > '" + CDuiString(tmp.wfile("flag")) + L"'\"";
    EXPECT_EQ(RunHiddenAndWait(L"/bin/sh", cmd), 0u);
    EXPECT_EQ(ReadFile(tmp.file("flag")), "done\n");
    EXPECT_EQ(RunHiddenAndWait(L"/bin/no-such-tool", L" x"), ERROR_FILE_NOT_FOUND);
}

TEST(ProcessHelpers, RunCaptureOutputCollectsBothStreamsAsText) {
    // 2000 copies of a three-byte character: the 1000-byte reads split some.
    CDuiString out = L"before:";
    std::string script = "sh -c \"for i in $(seq 2000); do printf '图'; done; echo ' e' >&2\"";
    EXPECT_EQ(RunCaptureOutput(L"/bin/sh", CDuiString(win::FromUtf8(script)), out, nullptr), 0u);
    // The output is appended to the existing text. A 1000-byte read holds 333 characters and one
    // byte of the next, which must be carried over.
    EXPECT_EQ(out.str(), L"before:" + std::wstring(2000, L'图') + L" e\n");
}

TEST(ProcessHelpers, StartWithPipeReturnsAtOnce) {
    win::UniqueFd readEnd, writeEnd;
    win::Process process;
    ASSERT_EQ(StartWithPipe(L"/bin/echo", L"echo hi", readEnd, writeEnd, process), 0u);
    // A pipe reports its end only when every write end is closed, this one included.
    writeEnd.reset();
    char buf[16] = {};
    EXPECT_EQ(win::ReadPipe(readEnd.get(), buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "hi\n");
    EXPECT_TRUE(WaitForExit(process, "echo"));
}

}  // namespace
