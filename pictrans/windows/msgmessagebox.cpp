/*
 * Shows a short text with OK, Cancel or both and ends its modal loop with the user's choice. The
 * constructor does all the setup, so a caller only has to run ShowModal and compare the result.
 */
#include "pictrans/windows/msgmessagebox.h"

using DuiLib::CControlUI;
using DuiLib::TNotifyUI;

MsgMessageBox::MsgMessageBox(HWND parent, LPCTSTR text, LPCTSTR title, int buttons)
    : m_nButtons(buttons), m_strTitle(title && *title ? title : L"提示信息"), m_strText(text ? text : L"") {
    // Create runs InitWindow before it returns, and InitWindow reads the texts and button bits, so
    // these are set in the initializer list.
    Create(parent, L"msg", UI_WNDSTYLE_DIALOG, 0);
    CenterWindow();
}

MsgMessageBox::~MsgMessageBox() = default;

void MsgMessageBox::InitWindow() {
    WindowImplBase::InitWindow();
    m_lpTextLabel = m_PaintManager.FindControl(L"msglbltext");
    m_lpTitleLabel = m_PaintManager.FindControl(L"msglbltitle");
    if (!m_lpTextLabel || !m_lpTitleLabel) win::MessageBoxW(m_hWnd, L"获取控件失败", L"MsgWnd", MB_OK);
    if (m_lpTextLabel) m_lpTextLabel->SetText(m_strText);
    if (m_lpTitleLabel) m_lpTitleLabel->SetText(m_strTitle);
    // Bits only switch buttons on: 3 shows both, 1 shows OK and leaves Cancel as the skin has it.
    if (m_nButtons & 1)
        if (CControlUI* ok = m_PaintManager.FindControl(L"umbbtnok")) ok->SetVisible(true);
    if (m_nButtons & 2)
        if (CControlUI* cancel = m_PaintManager.FindControl(L"umbbtncancel")) cancel->SetVisible(true);
}

LRESULT MsgMessageBox::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

void MsgMessageBox::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
        const DuiLib::CDuiString name = msg.pSender->GetName();
        if (name.CompareNoCase(L"umbbtnok") == 0) Close(1);
        else if (name.CompareNoCase(L"umbbtncancel") == 0) Close(2);
        else if (name.CompareNoCase(L"umbclosebtn") == 0) Close(2);
    }
    WindowImplBase::Notify(msg);
}
