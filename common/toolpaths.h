// Paths of the tools beside the program, of work folders and of temporary
// files, and the params files of the tools folder.
#pragma once

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// GetExeDir() + "tools/".
CDuiString GetToolsDir();
CDuiString GetParamsDataPath();
CDuiString GetParamsJpgPath();
// The second tool program of the tools folder.
CDuiString GetHelperToolPath();
CDuiString GetTubeswapPath();

// The video work folder beside the program, made on every call.
CDuiString GetQlvWorkDir();
// 1 when the work folder's path lacks its name, 3 when it is 16 characters
// or shorter, else deletes it and returns 0.
int RemoveQlvWorkDir();
// The work folder + the source's file name + ".mp4", or with
// withoutExtension the work folder + the source's stem + ".mp4".
CDuiString GetQlvOutputPath(const CDuiString& src, bool withoutExtension = false);
// A path in the user's private temporary folder: a fixed folder (made) and
// the source's stem with every blank removed.
CDuiString GetQlvTempPath(const CDuiString& src);

// A new name "tmttmp<n>.bmp" in a fixed folder of the private temporary
// folder, for the first n from 1 that names nothing.
CDuiString MakeTempBmpPath();
// The source's folder + "tmppmttmp" + ("" | 2 | 3 ...) + "." + extension:
// the first candidate that names nothing.
CDuiString MakeUniqueTempName(const CDuiString& src);

// Linux has one root and no drive letters: both give "/".
CDuiString GetSystemDriveLetter();
CDuiString GetNextDriveLetter();

// Converts GetParamsDataPath() into buffer when it is shorter than length
// characters and returns buffer; otherwise shows "目录长度过长" and returns
// null.
char* GetParamsDataPathA(char* buffer, int length);
// Appends CR LF and text (when not empty) to the params data file: 0, or -1
// when it cannot be opened.
int AppendParamsLine(CDuiString text);
// Replaces the params data file with text: 0, or -1.
int WriteParamsData(CDuiString text);
