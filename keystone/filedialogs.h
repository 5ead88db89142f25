// The file dialogs that File::ChooseDirectory and File::SelectMultiFiles
// show. Keystone knows no window toolkit: the program registers the
// toolkit's dialogs once at start, and until it does both operations answer
// the empty text, as a cancelled dialog would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "keystone/export.h"
#include "win/wintypes.h"

// One entry of a dialog's type list: "图片文件" with {"*.jpg", "*.png"}.
struct FileFilter {
    std::wstring description;
    std::vector<std::wstring> patterns;
};

class KEYSTONE_API FileDialogs {
public:
    virtual ~FileDialogs();

    // A modal folder chooser over `owner` (null for none): the chosen
    // folder's full path, or empty when the user cancelled.
    virtual std::wstring ChooseDirectory(HWND owner) = 0;

    // A modal chooser of existing files, several at once: their full paths,
    // or none when the user cancelled. `selected` indexes the filter shown
    // first (0 when there are none).
    virtual std::vector<std::wstring> SelectFiles(HWND owner,
                                                  const std::vector<FileFilter>& filters,
                                                  size_t selected) = 0;
};

// Registers the dialogs; null removes them. Called on the UI thread, which
// is also where the File operations run.
KEYSTONE_API void SetFileDialogs(std::shared_ptr<FileDialogs> dialogs);

// The registered dialogs, or null.
std::shared_ptr<FileDialogs> GetFileDialogs();

// The filters of a Windows filter text ("描述\0*.jpg;*.png\0...\0\0"), and
// the 0-based index of its 1-based filter index (the first filter for 0 or
// an index out of range).
std::vector<FileFilter> ParseFileFilter(const wchar_t* filter);
size_t FilterPosition(int filterIndex, size_t filterCount);
