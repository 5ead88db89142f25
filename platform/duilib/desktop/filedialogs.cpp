#include "duilib/desktop/filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "duilib/core/modalobserver.h"
#include "duilib/core/windowwnd.h"

namespace DuiLib::desktop {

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
        out << QStringLiteral("%1 (%2)").arg(QString::fromStdWString(label), patterns);
    }
    return out;
}

std::wstring MultiSelectionText(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return {};
    if (paths.size() == 1) return paths.front();
    const std::wstring& first = paths.front();
    size_t slash = first.rfind(L'/');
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

namespace {

QWidget* Owner(HWND owner) {
    DuiLib::CWindowWnd* w = DuiLib::CWindowWnd::FromHWND(owner);
    return w ? w->GetHostWidget() : nullptr;
}

// Runs the dialog; the chosen paths, empty when cancelled.
QStringList Run(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setWindowModality(Qt::ApplicationModal);
    DuiLib::NotifyModalShown(&dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QStringList OpenFiles(LPCWSTR filter, HWND owner, QFileDialog::FileMode mode) {
    QFileDialog dialog(Owner(owner), QString(), QDir::currentPath());
    dialog.setFileMode(mode);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters = DuiLib::desktop::ParseDialogFilter(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    QStringList chosen = Run(dialog);
    if (!chosen.isEmpty()) QDir::setCurrent(QFileInfo(chosen.front()).absolutePath());
    return chosen;
}

}  // namespace

CDuiString OpenFileDialog(LPCWSTR filter, HWND owner) {
    QStringList chosen = OpenFiles(filter, owner, QFileDialog::ExistingFile);
    return chosen.isEmpty() ? CDuiString() : CDuiString(chosen.front().toStdWString());
}

CDuiString OpenMultiFileDialog(LPCWSTR filter, HWND owner) {
    std::vector<std::wstring> paths;
    for (const QString& p : OpenFiles(filter, owner, QFileDialog::ExistingFiles)) paths.push_back(p.toStdWString());
    return CDuiString(DuiLib::desktop::MultiSelectionText(paths));
}

CDuiString BrowseForFolder() {
    QFileDialog dialog(nullptr, QString::fromWCharArray(L"选择目录"), QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    QStringList chosen = Run(dialog);
    return chosen.isEmpty() ? CDuiString() : CDuiString(chosen.front().toStdWString());
}
