// "runas" through a stand-in for pkexec: what the elevated program gets, and
// how the user's answer and the program's end become ShellExecuteW's value.
#include "win/shell.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/scratchdir.h"
#include "win/text.h"

namespace {

class RunAsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // pkexec runs its first argument, as an allowed user's would; a
        // user who declines gets pkexec's 126.
        Script("allow", "#!/bin/sh\nexec \"$@\"\n");
        Script("decline", "#!/bin/sh\nexit 126\n");
        win::SetElevationProgramForTests(dir.wfile("allow"));
    }
    void TearDown() override { win::SetElevationProgramForTests(L""); }

    std::string Script(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(WriteFile(path, text));
        chmod(path.c_str(), 0700);
        return path;
    }
    INT_PTR RunAs(const std::string& program, const std::wstring& parameters = L"") {
        const std::wstring file = win::FromUtf8(program);
        return win::ShellExecuteW(nullptr, L"runas", file.c_str(), parameters.c_str(), nullptr, 1);
    }

    ScratchDir dir;
};

TEST_F(RunAsTest, TheProgramRunsElevatedWithItsArguments) {
    // A name with blanks and a quote reaches the program whole.
    const std::string installer =
        Script("my \"new\" installer",
               "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"$(dirname \"$0\")/marker\"\n");
    EXPECT_GT(RunAs(installer, L"--yes \"a b\""), 32);
    EXPECT_EQ(ReadFile(dir.file("marker")), installer + "|--yes|a b|");
}

TEST_F(RunAsTest, FailuresAreNotStarts) {
    const struct {
        const char* what;
        std::string elevator;
        std::string program;
        INT_PTR want;
    } cases[] = {
        {"declined", dir.file("decline"), Script("ok", "#!/bin/sh\nexit 0\n"), SE_ERR_ACCESSDENIED},
        {"the program fails", dir.file("allow"), Script("fails", "#!/bin/sh\nexit 3\n"),
         SE_ERR_NOASSOC},
        {"no such program", dir.file("allow"), dir.file("missing"), SE_ERR_FNF},
        {"no pkexec", dir.file("no-pkexec"), dir.file("ok"), SE_ERR_NOASSOC},
    };
    for (const auto& c : cases) {
        win::SetElevationProgramForTests(win::FromUtf8(c.elevator));
        EXPECT_EQ(RunAs(c.program), c.want) << c.what;
    }
}

}  // namespace
