// The executable's folder, existence tests, sizes and whole-file reads.
#pragma once

#include <string>

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// The running executable's folder, ending in "/".
CDuiString GetExeDir();

// True when the path opens for reading and writing: a read-only file (no
// write bit, whoever asks), a folder and a missing file count as missing.
bool FileExists(const CDuiString& path);
// fopen "rb" of the path in UTF-8 succeeds.
bool FileExistsUtf8(const CDuiString& path);
// The path is an existing folder.
bool IsDirectory(const CDuiString& path);
// Any entry at all under the name, whatever its type or rights (a link is
// not followed): a new file must never land on something that is there.
bool NameTaken(const CDuiString& path);
// Deletes an existing folder with all it holds (links are removed, not
// followed); false for an empty path or a non-folder.
bool DeleteFolder(const CDuiString& path);

// Byte sizes of regular files; 0 when the file cannot be opened, -1 when the
// size does not fit a signed 32-bit number. GetFileBytes converts the path
// to a narrow buffer of 500 bytes first, so longer paths are cut.
int GetFileBytes(const CDuiString& path);
int GetFileLength(const char* path);
int GetFileLengthW(const CDuiString& path);

// Reads a UTF-8 file into text: 0, the system's error code of a failed open,
// 5 for an empty file, 9 for a failed read, 8 beyond 64 MiB.
DWORD ReadUtf8File(const CDuiString& path, CDuiString& text);
