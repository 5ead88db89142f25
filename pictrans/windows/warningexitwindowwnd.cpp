/*
 * Turns the buttons and the two radio options of the exit question into the code the window closes
 * with; other notifications just go on to the base class.
 */
#include "pictrans/windows/warningexitwindowwnd.h"

#include "pictrans/windows/windowids.h"

using DuiLib::COptionUI;
using DuiLib::TNotifyUI;

WarningExitWindowWnd::WarningExitWindowWnd() = default;

WarningExitWindowWnd::~WarningExitWindowWnd() = default;

void WarningExitWindowWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
        const DuiLib::CDuiString name = msg.pSender->GetName();
        if (name.CompareNoCase(L"btncancel") == 0) {
            Close(1);
        } else if (name.CompareNoCase(L"btnok") == 0) {
            auto* minimize = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"radio2"));
            auto* quit = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"radio3"));
            // With neither option selected, or both missing from the skin, OK closes nothing and
            // the question stays.
            if (minimize && minimize->IsSelected()) Close(ID_EXIT_MINIMIZE);
            if (quit && quit->IsSelected()) Close(ID_EXIT_QUIT);
        }
    }
    WindowImplBase::Notify(msg);
}
