// Runs a program through the process layer and collects its standard
// output, for tests of what a child receives or prints.
#pragma once

#include <string>
#include <vector>

#include "process/process.h"

// Starts the program with its standard output on a pipe, reads to the end
// and waits for it; the exit code goes to *exitCode when given. A program
// that fails to start fails the current test and gives "".
std::string RunAndCapture(win::ProcessStart start, DWORD* exitCode = nullptr);

// Runs /usr/bin/<tool> with the arguments, each reaching it unchanged (no
// shell), its error stream discarded. Its standard output; ok tells whether
// it exited with 0.
std::string RunTool(const std::string& tool, const std::vector<std::string>& args, bool& ok);
// RunTool's exit status alone.
bool RunToolSucceeds(const std::string& tool, const std::vector<std::string>& args);
