// Unpacking a zip package into a folder, as the shell's "copy here" of the
// package's items does: existing files of the same names are replaced
// without asking, and nothing is reported.
#pragma once

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// Unpacks every entry of the package into folder (which must exist),
// keeping its subfolders. Entries that could leave the folder (absolute
// names, "..", backslashes), links, and entries beyond the size caps are
// skipped; each file appears complete or not at all. Returns when done.
void UnzipFile(const CDuiString& zipPath, const CDuiString& folder);
