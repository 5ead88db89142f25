/*
 * Shows the main window's drop-down menu as a small window of its own, which closes when it loses
 * the focus and deletes itself with its final message. Open creates and places it, InitWindow
 * hides entries without an address and fits the height, and a click goes through Notify to
 * RunItem, which mostly calls the main window. Since an entry may open a window that takes the
 * focus, the menu can be gone by the time RunItem returns.
 */
#include "pictrans/windows/menumsgwnd.h"

#include "pictrans/windows/apptheme.h"
#include "pictrans/windows/mainwnd.h"

using DuiLib::CContainerUI;
using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

namespace {

// The height is the fallback for a skin without the container "menuitems".
constexpr int kMenuWidth = 120;
constexpr int kMenuHeight = 160;

void ShowEntry(DuiLib::CPaintManagerUI& pm, LPCTSTR name, bool show) {
    if (CControlUI* entry = pm.FindControl(name)) entry->SetVisible(show);
}

// As tall as the visible entries and the list's insets: 160 with every
// entry there is.
int FittedHeight(DuiLib::CPaintManagerUI& pm) {
    // Hidden entries add nothing: insets of 5 and 5 with three visible entries of 30 give 100. The
    // entries need a fixed height in the skin, as no layout is measured here.
    CControlUI* found = pm.FindControl(L"menuitems");
    auto* items = found ? static_cast<CContainerUI*>(found->GetInterface(L"Container")) : nullptr;
    if (!items) return kMenuHeight;
    const RECT inset = items->GetInset();
    int height = inset.top + inset.bottom;
    for (int i = 0; i < items->GetCount(); ++i)
        if (items->GetItemAt(i)->IsVisible()) height += items->GetItemAt(i)->GetFixedHeight();
    return height;
}

}  // namespace

MenuMsgWnd::MenuMsgWnd() = default;

MenuMsgWnd::~MenuMsgWnd() = default;

void MenuMsgWnd::Open(HWND owner, const RECT& button) {
    auto* menu = new MenuMsgWnd;
    if (!menu->Create(owner, L"菜单", WS_OVERLAPPEDWINDOW, 0)) {
        delete menu;  // a window that was never made gets no final message
        return;
    }
    menu->CenterWindow();
    RECT frame{};
    RECT own{};
    win::GetWindowRect(owner, &frame);
    win::GetWindowRect(menu->GetHWND(), &own);
    // Puts the menu below the button, from the owner's corner: an owner at (100, 50) and a button
    // with left 700 and bottom 40 give (790, 110). The size that InitWindow set is kept.
    win::MoveWindow(menu->GetHWND(), frame.left + button.left - 10, frame.top + button.bottom + 20,
                    own.right - own.left, own.bottom - own.top, FALSE);
    // The menu has to get the focus here, because losing it is what closes it.
    menu->ShowWindow(true, true);
}

void MenuMsgWnd::OnFinalMessage(HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    // Must stay the last statement; the object was made with new in Open and no member may be used
    // after this.
    delete this;
}

void MenuMsgWnd::InitWindow() {
    WindowImplBase::InitWindow();
    const LONG style = win::GetWindowLongW(m_hWnd, GWL_STYLE);
    win::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_MAXIMIZEBOX | WS_THICKFRAME));
    // An address that is not set hides the entry that would open it.
    ShowEntry(m_PaintManager, L"menucustomservice", !AppTheme::Instance().GetCustomServiceUrl().IsEmpty());
    ShowEntry(m_PaintManager, L"menuaboutus", !AppTheme::Instance().GetHomeUrl().IsEmpty());
    // Comes after the entries are hidden, since the height counts the visible ones. The position
    // is left to Open.
    win::SetWindowPos(m_hWnd, nullptr, 0, 0, kMenuWidth, FittedHeight(m_PaintManager), SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT MenuMsgWnd::HandleCustomMessage(UINT msg, WPARAM, LPARAM, BOOL&) {
    if (msg == WM_KILLFOCUS) Close(1);
    return 0;
}

void MenuMsgWnd::Notify(TNotifyUI& msg) {
    // Copied to the stack because the object may be deleted during RunItem, and m_hWnd could then
    // no longer be read.
    const HWND self = m_hWnd;
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) RunItem(msg.pSender->GetName());
    // The entry's window took the focus: this menu is closed and deleted.
    if (!win::IsWindow(self)) return;
    WindowImplBase::Notify(msg);
}

// The service page needs no main window, so it is tested before the check for one. No member of
// the menu is used here, which keeps the method valid even if the menu is deleted during a call.
void MenuMsgWnd::RunItem(const CDuiString& name) {
    auto* main = dynamic_cast<MainWnd*>(g_lpMainWnd);
    if (name.CompareNoCase(L"menucustomservice") == 0) {
        const CDuiString url = AppTheme::Instance().GetCustomServiceUrl();
        if (!url.IsEmpty()) win::ShellExecuteW(nullptr, nullptr, url, nullptr, nullptr, SW_SHOWNORMAL);
    } else if (!main) {
        return;
    } else if (name.CompareNoCase(L"menuhistory") == 0) {
        main->ShowHistory();
    } else if (name.CompareNoCase(L"menufeedback") == 0) {
        main->ShowFeedback();
    } else if (name.CompareNoCase(L"menuaboutus") == 0) {
        main->ShowAboutPage();
    } else if (name.CompareNoCase(L"menuupdate") == 0) {
        main->CheckUpdate();
    }
}
