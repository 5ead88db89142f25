// The program's file and folder dialogs, over Qt's file dialogs.
//
// A filter is the Windows form: pairs of label and pattern, each ending in
// a 0 character, the list ending in one more ("png(*.png)\0*.png\0\0").
// The open dialogs start in the process's current folder and leave it in
// the folder the user chose from, so the next dialog opens there.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

#include "duilib/duistring.h"
#include "win/wintypes.h"

using DuiLib::CDuiString;

// The chosen file's full path, or empty.
CDuiString OpenFileDialog(LPCWSTR filter, HWND owner);
// One chosen file: its full path. Several: the folder, then each name, all
// separated by "\n" (no "\n" at the end). Empty when cancelled. Every
// chosen file arrives, however many.
CDuiString OpenMultiFileDialog(LPCWSTR filter, HWND owner);
// The chosen folder's path, or empty.
CDuiString BrowseForFolder();

namespace DuiLib::desktop {

// Qt name filters from a Windows filter: "label (patterns)".
QStringList ParseDialogFilter(LPCWSTR filter);
// The selection text of OpenMultiFileDialog for full paths.
std::wstring MultiSelectionText(const std::vector<std::wstring>& paths);

// The dialogs themselves, modal over the owner window (null for none).
// Existing files under name filters ("label (*.png *.jpg)"), the filter at
// `selected` shown first; the chosen full paths, none when cancelled. The
// process's current folder is where they start and where they leave it.
std::vector<std::wstring> ChooseFiles(HWND owner, const QStringList& filters, int selected, bool several);
// A folder; its full path, empty when cancelled.
std::wstring ChooseFolder(HWND owner);

}  // namespace DuiLib::desktop
