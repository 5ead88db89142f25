/*
 * Shows message boxes through Qt for code that calls the Windows-style function.
 * InstallMessageBoxHandler registers ShowBox, so it has to run before the first box is wanted.
 * ShowBox splits the type into icon and buttons, blocks until the user answers and returns the
 * matching Windows result code.
 */
#include "duilib/desktop/messagebox.h"

#include <QMessageBox>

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
    // The icon sits in the second hex digit and the buttons in the lowest: 0x24 is a question
    // icon, 0x20, with Yes and No, 0x4.
    switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Qt's standard buttons, whose texts follow the desktop's language as
    // those of the system's boxes do.
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (type & 0xF) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    for (const Choice& c : choices) box.addButton(c.button);
    // Esc acts as the last button: Cancel, No, or a lone OK.
    box.setEscapeButton(choices.back().button);
    NotifyModalShown(&box);
    box.exec();
    for (const Choice& c : choices)
        if (box.clickedButton() == box.button(c.button)) return c.result;
    return choices.back().result;
}

}  // namespace

void InstallMessageBoxHandler() { win::SetMessageBoxHandler(&ShowBox); }

}  // namespace DuiLib::desktop
