// The privilege filter for window messages. This platform has none: every
// window takes every message, so the filter functions count as missing and
// both helpers answer 0, as on a system without them.
#pragma once

#include "win/wintypes.h"

// For the whole process: 0 (the filter function is missing).
int ChangeMessageFilter(unsigned message, int allow);

// For the main window; exported by the program. 0 (the function is missing).
extern "C" __attribute__((visibility("default"))) int ChangeWndMessageFilterOk(unsigned int message, int allow);
