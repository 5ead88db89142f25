/*
 * Shows the signed-in user's details in a pop-up that owns itself: either button or a lost focus
 * leads to Close(1), and the final message deletes the object. InitWindow fills the controls from
 * what the User singleton already holds. RequestUserInfo passes m_hWnd for the reply, so the
 * window must have been created before it is called.
 */
#include "pictrans/windows/loginuserinfo.h"

#include "keystone/httpaction.h"
#include "keystone/user.h"
#include "keystone/utf8.h"
#include "pictrans/windows/accountproc.h"

using DuiLib::CControlUI;
using DuiLib::TNotifyUI;

LoginUserinfo::LoginUserinfo() = default;
LoginUserinfo::~LoginUserinfo() = default;

void LoginUserinfo::OnFinalMessage(HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    // Comes last, as no member may be touched afterwards.
    delete this;
}

void LoginUserinfo::InitWindow() {
    WindowImplBase::InitWindow();
    const DuiLib::CDuiString round = MakeRoundPhoto();
    // The nickname is held in the ANSI code page and the control takes UTF-16, hence the
    // conversion.
    if (CControlUI* name = m_PaintManager.FindControl(L"usilblusername"))
        name->SetText(Utf8::AnsiToUtf16(User::GetInstance()->Nickname()).c_str());
    if (CControlUI* photo = m_PaintManager.FindControl(L"usictrlimage"))
        photo->SetAttribute(L"foreimage", round);
}

LRESULT LoginUserinfo::HandleCustomMessage(UINT msg, WPARAM, LPARAM, BOOL& handled) {
    // Stays FALSE for WM_KILLFOCUS too, so the default handling still follows.
    handled = FALSE;
    if (msg == WM_KILLFOCUS) Close(1);
    return 0;
}

void LoginUserinfo::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
        const DuiLib::CDuiString name = msg.pSender->GetName();
        if (name.CompareNoCase(L"usibtnclose") == 0) {
            Close(1);
        } else if (name.CompareNoCase(L"usibtnlogout") == 0) {
            // The main window's controller, which lives as long as the
            // main window that this pop-up belongs to.
            if (g_lpAccountProc) g_lpAccountProc->SetLoginButton(false);
            Close(1);
        }
    }
    WindowImplBase::Notify(msg);
}

void LoginUserinfo::RequestUserInfo() {
    HttpAction::GetInstance()->GetUserInfo(m_hWnd, WM_USER_INFO_REPLY,
                                           User::GetInstance()->UserId());
}
