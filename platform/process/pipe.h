// Anonymous pipes with the meaning of CreatePipe, PeekNamedPipe and ReadFile
// on a pipe.
#pragma once

#include <cstddef>

#include "win/handles.h"
#include "win/wintypes.h"

namespace win {

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

// Both ends close on exec; a child gets the write end only as a standard
// stream (ProcessStart). ERROR_SUCCESS or the system's error code.
DWORD CreatePipe(Pipe& pipe);

// The bytes waiting in the pipe, without reading them. False once the pipe
// is empty and its write end is closed everywhere (ERROR_BROKEN_PIPE), or
// on an error.
bool PeekPipe(int fd, DWORD& available);

// Reads up to size bytes, waiting for at least one: the count, 0 at the end
// of the pipe, -1 on an error.
long ReadPipe(int fd, void* buffer, size_t size);

}  // namespace win
