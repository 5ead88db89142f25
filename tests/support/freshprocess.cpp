/*
 * Counts the tests selected in this process and, unless there is exactly one, starts the same
 * executable again with a filter naming the current test. The child then counts one and goes on
 * with the case, so the restart is one level deep.
 */
#include "support/freshprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process/cmdline.h"
#include "support/capture.h"
#include "win/text.h"

bool RunsAlone() {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (unit.test_to_run_count() == 1) return true;
    // Null outside a running test, so the call belongs in a test's body.
    const ::testing::TestInfo& test = *unit.current_test_info();
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    win::ProcessStart start;
    start.application = win::FromUtf8(program);
    start.commandLine =
        win::QuoteArgument(start.application) + win::FromUtf8(" --gtest_filter=" + name);
    DWORD code = 1;
    const std::string out = RunAndCapture(start, &code);
    EXPECT_EQ(code, 0u) << out;
    // A filter that matched nothing would pass as well.
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
    return false;
}
