/*
 * Passes Keystone's dialog calls on to the toolkit, turning each file filter into one Qt name
 * filter.
 */
#include "pictrans/app/filedialogservice.h"

#include "duilib/desktop/filedialogs.h"

std::wstring FileDialogService::ChooseDirectory(HWND owner) { return DuiLib::desktop::ChooseFolder(owner); }

std::vector<std::wstring> FileDialogService::SelectFiles(HWND owner, const std::vector<FileFilter>& filters,
                                                         size_t selected) {
    QStringList names;
    for (const FileFilter& f : filters) {
        QStringList patterns;
        for (const std::wstring& p : f.patterns) patterns << QString::fromStdWString(p);
        // "Images" with *.jpg and *.png becomes "Images (*.jpg *.png)"; the order is kept, so
        // selected still indexes the same filter.
        names << QStringLiteral("%1 (%2)").arg(QString::fromStdWString(f.description), patterns.join(QLatin1Char(' ')));
    }
    return DuiLib::desktop::ChooseFiles(owner, names, static_cast<int>(selected), true);
}
