// Some cases test what a process does once: the first making of an object
// that lives as long as the process, a folder made on first use, what
// happens at exit. CTest runs every case in a process of its own; run
// together with others in one test program, such a case needs a fresh
// process all the same. It begins with
//     if (!RunsAlone()) return;
#pragma once

// True when this process runs the current case alone: the case goes on.
// Otherwise the test program is started again for the current case only,
// whose outcome becomes this case's, and the answer is false.
bool RunsAlone();
