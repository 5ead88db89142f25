// The toolkit's file dialogs behind Keystone's dialog service, which
// File::ChooseDirectory and File::SelectMultiFiles use.
#pragma once

#include "keystone/filedialogs.h"

class FileDialogService : public FileDialogs {
public:
    std::wstring ChooseDirectory(HWND owner) override;
    std::vector<std::wstring> SelectFiles(HWND owner, const std::vector<FileFilter>& filters,
                                          size_t selected) override;
};
