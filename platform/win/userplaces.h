// Per-user places for what an installed program cannot keep beside itself.
#pragma once

#include <string>

namespace win {

// "$XDG_CONFIG_HOME/pictrans/" (or ~/.config/pictrans/), by name only;
// empty when the environment names no configuration folder.
std::wstring UserConfigDirName();
// That folder, made with mode 0700 when missing; empty when it cannot be
// made.
std::wstring UserConfigDir();
// Whether the program's own folder takes new files.
bool IsProgramDirWritable();

}  // namespace win
