#include "duilib/desktop/messagebox.h"

#include <QMessageBox>
#include <QPushButton>

#include "duilib/core/modalobserver.h"
#include "duilib/core/windowwnd.h"
#include "win/msgbox.h"

namespace DuiLib::desktop {

namespace {

int ShowBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    CWindowWnd* window = CWindowWnd::FromHWND(owner);
    QWidget* parent = window ? window->GetHostWidget() : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromWCharArray(caption ? caption : L""));
    box.setText(QString::fromWCharArray(text ? text : L""));
    box.setWindowModality(Qt::ApplicationModal);
    switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice {
        const wchar_t* label;
        QMessageBox::ButtonRole role;
        int result;
    };
    std::vector<Choice> choices;
    switch (type & 0xF) {
    case MB_OKCANCEL: choices = {{L"确定", QMessageBox::AcceptRole, IDOK}, {L"取消", QMessageBox::RejectRole, IDCANCEL}}; break;
    case MB_YESNO: choices = {{L"是", QMessageBox::YesRole, IDYES}, {L"否", QMessageBox::NoRole, IDNO}}; break;
    default: choices = {{L"确定", QMessageBox::AcceptRole, IDOK}}; break;
    }
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const Choice& c : choices) buttons.emplace_back(box.addButton(QString::fromWCharArray(c.label), c.role), c.result);
    box.setEscapeButton(buttons.back().first);
    NotifyModalShown(&box);
    box.exec();
    for (const auto& [button, result] : buttons)
        if (box.clickedButton() == button) return result;
    return buttons.back().second;
}

}  // namespace

void InstallMessageBoxHandler() { win::SetMessageBoxHandler(&ShowBox); }

}  // namespace DuiLib::desktop
