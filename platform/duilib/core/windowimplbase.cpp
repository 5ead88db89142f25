/*
 * Gives a skinned window its behaviour by routing window messages, control notifications and key
 * presses to methods a window can override. WM_CREATE builds the control tree from the skin and
 * joins the window to its paint manager as message filter and notifier, then runs InitWindow.
 * Messages pass through HandleMessage in a fixed order: the handler for that message,
 * HandleCustomMessage, the paint manager, and last CWindowWnd. Notifications come back through
 * Notify, which offers them to NotifyPump before OnClick.
 */
#include "duilib/core/windowimplbase.h"

#include <QWidget>
#include <cstdio>

#include "duilib/controls/controlui.h"
#include "duilib/core/dialogbuilder.h"
#include "duilib/core/winapi.h"
#include "win/text.h"

namespace DuiLib {

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() = default;

// Buttons are told apart by control name, and other names are ignored. An override must call this
// one to keep the four standard buttons working. Close only queues WM_CLOSE, so the window still
// exists when the handler returns.
void WindowImplBase::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (name == L"closebtn") Close(IDCANCEL);
    else if (name == L"minbtn") win::ShowWindow(m_hWnd, SW_MINIMIZE);
    else if (name == L"maxbtn") win::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
    else if (name == L"restorebtn") win::ShowWindow(m_hWnd, SW_RESTORE);
}

BOOL WindowImplBase::IsInStaticControl(CControlUI* control) { return control && control->IsPassive(); }

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    // MessageHandler passes Return here too, but this version answers FALSE for it. OnSystemClose
    // may destroy and even delete the window before it returns, so no member is touched after it.
    if (wParam == VK_ESCAPE && IsModal()) {
        OnSystemClose();
        return TRUE;
    }
    return FALSE;
}

void WindowImplBase::OnSystemClose() {
    CControlUI* closer = nullptr;
    const CDuiString name = m_PaintManager.GetCloseControlName();
    // The click is only a notification: whether the window closes is up to its handler. WM_CLOSE
    // is sent directly when no close control is named or the name finds none.
    if (!name.IsEmpty()) closer = m_PaintManager.FindControl(name);
    if (closer) m_PaintManager.SendNotify(closer, DUI_MSGTYPE_CLICK);
    else CWindowWnd::OnSystemClose();
}

// Clearing the flag lets HandleMessage go on to the later stages. An override that leaves the flag
// alone ends the message there, because it starts as TRUE.
#define DUI_DEFAULT_HANDLER(Name)                                          \
    LRESULT WindowImplBase::Name(UINT, WPARAM, LPARAM, BOOL& handled) { \
        handled = FALSE;                                                    \
        return 0;                                                           \
    }
DUI_DEFAULT_HANDLER(OnClose)
DUI_DEFAULT_HANDLER(OnDestroy)
DUI_DEFAULT_HANDLER(OnNcActivate)
DUI_DEFAULT_HANDLER(OnNcCalcSize)
DUI_DEFAULT_HANDLER(OnNcPaint)
DUI_DEFAULT_HANDLER(OnNcHitTest)
DUI_DEFAULT_HANDLER(OnGetMinMaxInfo)
DUI_DEFAULT_HANDLER(OnMouseWheel)
DUI_DEFAULT_HANDLER(OnMouseHover)
DUI_DEFAULT_HANDLER(OnSize)
DUI_DEFAULT_HANDLER(OnChar)
DUI_DEFAULT_HANDLER(OnSysCommand)
DUI_DEFAULT_HANDLER(OnKeyDown)
DUI_DEFAULT_HANDLER(OnKillFocus)
DUI_DEFAULT_HANDLER(OnSetFocus)
DUI_DEFAULT_HANDLER(OnLButtonDown)
DUI_DEFAULT_HANDLER(OnLButtonUp)
DUI_DEFAULT_HANDLER(OnMouseMove)
#undef DUI_DEFAULT_HANDLER

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    m_PaintManager.Init(m_hWnd, GetHostWidget(), GetManagerName());
    m_PaintManager.AddPreMessageFilter(this);
    // Runs before GetSkinFile and the builder, so an override can prepare what they need.
    InitResource();
    CDialogBuilder builder;
    const CDuiString skin = GetSkinFile();
    CControlUI* root = builder.Create(skin.GetData(), GetSkinType(), this, &m_PaintManager);
    if (!root) {
        std::fprintf(stderr, "Cannot load the skin %s from %s\n", win::ToUtf8(skin.str()).c_str(),
                     win::ToUtf8(CPaintManagerUI::GetResourcePath().str()).c_str());
        // Create compares the result with -1, takes the half-made window down and returns null.
        return -1;
    }
    SIZE size = m_PaintManager.GetInitSize();
    if (size.cx > 0 && size.cy > 0) ResizeClient(size.cx, size.cy);
    // The tree is attached before InitWindow, which looks controls up by name.
    m_PaintManager.AttachDialog(root);
    m_PaintManager.AddNotifier(this);
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

// On Windows WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits are cleared.
LONG WindowImplBase::GetStyle() { return static_cast<LONG>(UI_WNDSTYLE_FRAME & ~WS_CAPTION); }

void WindowImplBase::Notify(TNotifyUI& msg) {
    // A notification taken by the pump ends here, so a click mapped there does not reach OnClick.
    if (NotifyPump(msg)) return;
    if (msg.sType == DUI_MSGTYPE_CLICK) OnClick(msg);
}

CControlUI* WindowImplBase::CreateControl(LPCTSTR) { return nullptr; }

LPCTSTR WindowImplBase::QueryControlText(LPCTSTR, LPCTSTR) { return nullptr; }

LRESULT WindowImplBase::MessageHandler(UINT msg, WPARAM wParam, LPARAM, bool& handled) {
    if (msg == WM_KEYDOWN && (wParam == VK_ESCAPE || wParam == VK_RETURN)) {
        handled = ResponseDefaultKeyEvent(wParam) != FALSE;
        return handled ? 1 : 0;
    }
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // OnCreate does not touch the flag, so WM_CREATE ends with its 0 or -1.
    BOOL handled = TRUE;
    switch (msg) {
    case WM_CREATE: result = OnCreate(msg, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(msg, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(msg, wParam, lParam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(msg, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(msg, wParam, lParam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(msg, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(msg, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(msg, wParam, lParam, handled); break;
    case WM_MOUSEWHEEL: result = OnMouseWheel(msg, wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(msg, wParam, lParam, handled); break;
    case WM_CHAR: result = OnChar(msg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(msg, wParam, lParam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(msg, wParam, lParam, handled); break;
    case WM_KILLFOCUS: result = OnKillFocus(msg, wParam, lParam, handled); break;
    case WM_SETFOCUS: result = OnSetFocus(msg, wParam, lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(msg, wParam, lParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(msg, wParam, lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(msg, wParam, lParam, handled); break;
    case WM_MOUSEHOVER: result = OnMouseHover(msg, wParam, lParam, handled); break;
    default: handled = FALSE; break;
    }
    if (handled) return result;
    // The flag is FALSE on every path to this line, so an override has to set it to keep a message
    // from the paint manager.
    result = HandleCustomMessage(msg, wParam, lParam, handled);
    if (handled) return result;
    if (m_PaintManager.PreMessageHandler(msg, wParam, lParam, result)) return result;
    if (m_PaintManager.MessageHandler(msg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

}  // namespace DuiLib
