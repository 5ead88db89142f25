// Splitting and joining paths. The folder separator is "/" alone, the
// extension separator "."; every search takes the last occurrence in the
// whole text given.
#pragma once

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// stem = everything before the last ".", ext = everything after it; no "."
// gives the whole path as stem.
void SplitExtension(const CDuiString& path, CDuiString& stem, CDuiString& ext);
// The text after the last "/", or the whole path.
void GetFileName(const CDuiString& path, CDuiString& name);
// dir = up to and including the last "/", and the rest split at its last
// "."; a path without "/" leaves all three empty.
void SplitPath(const CDuiString& path, CDuiString& stem, CDuiString& ext, CDuiString& dir);
// dir, a "/" when it does not end in one, and name; an empty dir gives name.
CDuiString JoinPath(const CDuiString& dir, const CDuiString& name);
// Appends "/" when the last character is not one (an empty path gets "/").
void AppendBackslash(CDuiString& path);

CDuiString FileNameOf(const CDuiString& path);
CDuiString FileStemOf(const CDuiString& path);
CDuiString FolderOf(const CDuiString& path);
CDuiString ExtensionOf(const CDuiString& path);
// The name after the last "/" split at its last "."; both stay empty when
// the path has no "/".
void SplitFileName(const CDuiString& path, CDuiString& stem, CDuiString& ext);

// Code-unit order over the length of first: 1, -1 or 0. Reading second past
// its end yields 0, so a proper prefix as second gives 1 and a prefix as
// first gives 0.
int CompareStr(CDuiString first, CDuiString second);
