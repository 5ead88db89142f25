/*
 * Shows Qt's file and folder dialogs behind Windows-style functions. The open functions turn the
 * filter into Qt name filters, let ChooseFiles run the dialog and pack the chosen paths into one
 * string. Run is the shared modal step, and its empty list on cancel becomes an empty string for
 * the caller. Choosing files also changes the process's current folder, while choosing a folder
 * does not.
 */
#include "duilib/desktop/filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "duilib/core/modalobserver.h"
#include "duilib/core/windowwnd.h"

namespace DuiLib::desktop {

// Label "Images" with pattern "*.png;*.jpg" becomes "Images (*.png *.jpg)". A label without a
// pattern ends the list and is dropped. The final extra 0 is required, as the loop stops only on
// an empty string.
QStringList ParseDialogFilter(LPCWSTR filter) {
    QStringList out;
    if (!filter) return out;
    const wchar_t* p = filter;
    while (*p) {
        std::wstring label(p);
        p += label.size() + 1;
        std::wstring pattern(p);
        if (pattern.empty()) break;
        p += pattern.size() + 1;
        QString patterns = QString::fromStdWString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
        // The two-argument form fills both places in one pass, so a "%2" inside a label stays as
        // text.
        out << QStringLiteral("%1 (%2)").arg(QString::fromStdWString(label), patterns);
    }
    return out;
}

std::wstring MultiSelectionText(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return {};
    if (paths.size() == 1) return paths.front();
    const std::wstring& first = paths.front();
    size_t slash = first.rfind(L'/');
    // The folder comes from the first path alone, so all paths must share it. "/a/b.png" and
    // "/a/c.png" give "/a", "b.png", "c.png" on three lines; for "/b.png" the slash itself is kept
    // as the folder.
    std::wstring folder = slash == std::wstring::npos ? L"." : first.substr(0, slash == 0 ? 1 : slash);
    std::wstring text = folder;
    for (const std::wstring& path : paths) {
        size_t s = path.rfind(L'/');
        text += L'\n';
        text += s == std::wstring::npos ? path : path.substr(s + 1);
    }
    return text;
}

}  // namespace DuiLib::desktop

namespace DuiLib::desktop {

namespace {

QWidget* Owner(HWND owner) {
    CWindowWnd* w = CWindowWnd::FromHWND(owner);
    return w ? w->GetHostWidget() : nullptr;
}

// Runs the dialog; the chosen paths, empty when cancelled.
QStringList Run(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setWindowModality(Qt::ApplicationModal);
    NotifyModalShown(&dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace

std::vector<std::wstring> ChooseFiles(HWND owner, const QStringList& filters, int selected, bool several) {
    QFileDialog dialog(Owner(owner), QString(), QDir::currentPath());
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index outside the list falls back to the first filter.
        dialog.selectNameFilter(filters.value(selected, filters.front()));
    }
    const QStringList chosen = Run(dialog);
    // Process-wide: relative paths used elsewhere resolve against the new folder too. A cancelled
    // dialog leaves it unchanged.
    if (!chosen.isEmpty()) QDir::setCurrent(QFileInfo(chosen.front()).absolutePath());
    std::vector<std::wstring> out;
    for (const QString& path : chosen) out.push_back(path.toStdWString());
    return out;
}

std::wstring ChooseFolder(HWND owner) {
    QFileDialog dialog(Owner(owner), QString::fromWCharArray(L"选择目录"), QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QStringList chosen = Run(dialog);
    return chosen.isEmpty() ? std::wstring() : chosen.front().toStdWString();
}

}  // namespace DuiLib::desktop

CDuiString OpenFileDialog(LPCWSTR filter, HWND owner) {
    auto chosen = DuiLib::desktop::ChooseFiles(owner, DuiLib::desktop::ParseDialogFilter(filter), 0, false);
    return chosen.empty() ? CDuiString() : CDuiString(chosen.front());
}

CDuiString OpenMultiFileDialog(LPCWSTR filter, HWND owner) {
    auto chosen = DuiLib::desktop::ChooseFiles(owner, DuiLib::desktop::ParseDialogFilter(filter), 0, true);
    return CDuiString(DuiLib::desktop::MultiSelectionText(chosen));
}

CDuiString BrowseForFolder() { return CDuiString(DuiLib::desktop::ChooseFolder(nullptr)); }
