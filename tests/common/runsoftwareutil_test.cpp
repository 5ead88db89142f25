/*
 * Runs /bin/sh with small scripts through the shared CRunSoftwareUtil instance and checks the
 * returned code, the process data in RunProcessInfo and the collected text. RunShell fixes the
 * program and its quoting, so a case varies just the script, the show value and the time-out. The
 * last case calls Run directly to check how a program is found.
 */
#include "common/runsoftwareutil.h"

#include <gtest/gtest.h>

#include "process/process.h"
#include "win/errors.h"

namespace {

// The program is started by its path; the arguments follow as one text.
DWORD RunShell(const wchar_t* script, int show, DWORD timeoutMs, RunProcessInfo* info,
               std::string* out) {
    // The double quotes hand the script to the shell as one argument after -c, so the scripts
    // below use no double quotes of their own.
    std::wstring args = std::wstring(L"-c \"") + script + L"\"";
    return CRunSoftwareUtil::Instance()->Run(L"/bin/sh", args.c_str(), show, nullptr, timeoutMs,
                                             info, out);
}

TEST(CRunSoftwareUtil, CollectsOutputOfAProgramThatEndsInTime) {
    RunProcessInfo info;
    // The old text has to be replaced, not appended to; stdout and stderr end up in the same
    // string.
    std::string out = "old";
    EXPECT_EQ(RunShell(L"echo out; echo err >&2; exit 4", 0, 5000, &info, &out), 0u);
    EXPECT_EQ(out, "out\nerr\n");
    EXPECT_EQ(info.dwExitCode, 4u);
    EXPECT_GT(info.dwProcessId, 0u);

    // More than a pipe holds: the program is not left blocked on its writes.
    EXPECT_EQ(RunShell(L"head -c 300000 /dev/zero | tr '\\0' x", 0, 10000, &info, &out), 0u);
    EXPECT_EQ(out, std::string(300000, 'x'));
}

TEST(CRunSoftwareUtil, EndsAProgramAtItsTimeOut) {
    RunProcessInfo info;
    std::string out;
    // exec puts sleep in the place of the shell, so ending that one process ends the sleep too.
    // Text written before the limit is still delivered.
    EXPECT_EQ(RunShell(L"echo early; exec sleep 30", 0, 300, &info, &out), WAIT_TIMEOUT);
    // The exit code is 0 here as well, so just the WAIT_TIMEOUT result tells this from a normal
    // end.
    EXPECT_EQ(info.dwExitCode, 0u);
    EXPECT_EQ(out, "early\n");
}

TEST(CRunSoftwareUtil, WithoutTimeOutOrHiddenStateNothingIsCollected) {
    RunProcessInfo info;
    std::string out = "old";
    // With a time-out of 0 the call does not wait: the script is still sleeping on return, and out
    // is not touched.
    EXPECT_EQ(RunShell(L"echo x; sleep 0.2", 0, 0, &info, &out), 0u);
    EXPECT_EQ(info.dwExitCode, win::STILL_ACTIVE);
    EXPECT_EQ(out, "old");

    EXPECT_EQ(RunShell(L"exit 0", 1, 5000, &info, &out), 0u);
    EXPECT_EQ(out, "");
}

TEST(CRunSoftwareUtil, FindsTheProgramByItsPathOrItsNameInPath) {
    RunProcessInfo info;
    EXPECT_EQ(CRunSoftwareUtil::Instance()->Run(L"/nonexistent-dir/tool", nullptr, 0, nullptr, 100,
                                                &info, nullptr),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(CRunSoftwareUtil::Instance()->Run(L"/bin/no-such-tool", nullptr, 0, nullptr, 100,
                                                &info, nullptr),
              ERROR_FILE_NOT_FOUND);
    // A bare name is found in PATH.
    EXPECT_EQ(CRunSoftwareUtil::Instance()->Run(L"true", nullptr, 0, nullptr, 5000, &info, nullptr),
              0u);
    EXPECT_EQ(info.dwExitCode, 0u);
}

}  // namespace
