// Plain ways of starting a program hidden: wait for it, collect its output,
// or hand its output pipe to the caller.
#pragma once

#include <atomic>

#include "duilib/UIlib.h"
#include "process/process.h"
#include "win/handles.h"

using DuiLib::CDuiString;

// Starts exe with the command text (its first argument is the name the
// program sees), its standard streams ours, and waits for it to end: 0, or
// the system's error code of a failed start.
DWORD RunHiddenAndWait(const CDuiString& exe, const CDuiString& commandLine);
// The same for "ffmpeg" in the program's folder.
DWORD RunFfmpegAndWait(const CDuiString& commandLine);

// Starts exe with its standard output and error on a pipe and collects them
// into output (UTF-8 text) until the pipe closes or *stop turns non-zero;
// each chunk is also appended to "ffmpeg.txt" in the user's private temporary
// folder. 0; 1 when the pipe cannot be made; the error code of a failed
// start.
DWORD RunCaptureOutput(const CDuiString& exe, const CDuiString& commandLine, CDuiString& output,
                       const std::atomic<int>* stop);

// Starts exe with its standard output and error on a new pipe and returns
// at once with both ends of the pipe and the process: 0; 1 when the pipe
// cannot be made; the error code of a failed start. The caller closes the
// write end before it reads to the end.
DWORD StartWithPipe(const CDuiString& exe, const CDuiString& commandLine, win::UniqueFd& readEnd,
                    win::UniqueFd& writeEnd, win::Process& process);
