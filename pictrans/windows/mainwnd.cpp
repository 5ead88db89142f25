#include "pictrans/windows/mainwnd.h"

#include "common/versiontext.h"
#include "pictrans/windows/apptheme.h"
#include "pictrans/windows/cgifbutton.h"
#include "pictrans/windows/warningexitwindowwnd.h"
#include "pictrans/windows/windowids.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

DuiLib::CWindowWnd* g_lpMainWnd = nullptr;
DuiLib::CPaintManagerUI* g_lpMainUI = nullptr;

MainWnd::MainWnd() {
    g_lpMainWnd = this;
    g_lpMainUI = &m_PaintManager;
}

MainWnd::~MainWnd() = default;

void MainWnd::InitWindow() {
    WindowImplBase::InitWindow();
    win::DragAcceptFiles(m_hWnd, TRUE);
    AppTheme::Instance().StyleMainWnd(&m_PaintManager);
    SetIcon(IDI_PROGRAM_SMALL);
    if (CControlUI* version = m_PaintManager.FindControl(L"logoversion")) version->SetText(GetVersionText());
}

LRESULT MainWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    win::PostQuitMessage(0);
    handled = FALSE;
    return 0;
}

LRESULT MainWnd::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

void MainWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) OnWindowButtons(msg.pSender->GetName());
    WindowImplBase::Notify(msg);
}

bool MainWnd::OnWindowButtons(const CDuiString& name) {
    if (name.CompareNoCase(L"btnmin") == 0) {
        win::ShowWindow(m_hWnd, SW_MINIMIZE);
    } else if (name.CompareNoCase(L"btnmax") == 0) {
        win::ShowWindow(m_hWnd, win::IsZoomed(m_hWnd) ? SW_RESTORE : SW_SHOWMAXIMIZED);
    } else if (name.CompareNoCase(L"closebtnss") == 0) {
        AskExit();
    } else {
        return false;
    }
    return true;
}

void MainWnd::AskExit() {
    WarningExitWindowWnd question;
    if (!question.Create(m_hWnd, L"提示", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE)) return;
    question.CenterWindow();
    const UINT result = question.ShowModal();
    if (result == ID_EXIT_MINIMIZE) win::ShowWindow(m_hWnd, SW_SHOWMINIMIZED);
    else if (result == ID_EXIT_QUIT) Close(1);
}

CControlUI* MainWnd::CreateControl(LPCTSTR pstrClass) {
    if (CDuiString(pstrClass).CompareNoCase(L"GifButton") == 0) return new CGifButton;
    return WindowImplBase::CreateControl(pstrClass);
}
