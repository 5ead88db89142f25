// Runs a program through the process layer and collects its standard
// output, for tests of what a child receives or prints.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process/process.h"

// Far past what any child of a test takes, loaded or not, and well within
// CTest's limit of a test.
constexpr DWORD kChildLimitMs = 120000;

// Waits for the process to end. One that still runs after limitMs is
// ended, and the failure names it as `what`.
::testing::AssertionResult WaitForExit(win::Process& process, const std::string& what,
                                       DWORD limitMs = kChildLimitMs);

// Starts the program with its standard output on a pipe, reads to the end
// and waits for it; the exit code goes to *exitCode when given. A program
// that fails to start, or runs past kChildLimitMs, fails the current test
// and gives what it printed.
std::string RunAndCapture(win::ProcessStart start, DWORD* exitCode = nullptr);

// Runs /usr/bin/<tool> with the arguments, each reaching it unchanged (no
// shell), its error stream discarded. Its standard output; ok tells whether
// it exited with 0.
std::string RunTool(const std::string& tool, const std::vector<std::string>& args, bool& ok);
// RunTool's exit status alone.
bool RunToolSucceeds(const std::string& tool, const std::vector<std::string>& args);
