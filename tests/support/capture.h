// Runs a program through the process layer and collects its standard
// output, for tests of what a child receives or prints.
#pragma once

#include <string>

#include "process/process.h"

// Starts the program with its standard output on a pipe, reads to the end
// and waits for it; the exit code goes to *exitCode when given. A program
// that fails to start fails the current test and gives "".
std::string RunAndCapture(win::ProcessStart start, DWORD* exitCode = nullptr);
