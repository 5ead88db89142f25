// What windows and controls of the toolkit share: events, notifications,
// the interfaces a window implements, window styles and show commands.
#pragma once

#include "duilib/duistring.h"
#include "win/message.h"
#include "win/wintypes.h"

namespace DuiLib {

class CControlUI;

// Event types a control receives in DoEvent. The numbers are fixed: a
// control may test them by value (button-up is 14).
enum EVENTTYPE_UI {
    // Names with a double underscore mark the bounds of a range and are not events themselves.
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN = 2,
    UIEVENT_KEYDOWN = 3,
    UIEVENT_KEYUP = 4,
    UIEVENT_CHAR = 5,
    UIEVENT_SYSKEY = 6,
    UIEVENT__KEYEND = 7,
    // Mouse events lie strictly between this and UIEVENT__MOUSEEND: 14 is inside, while 20, the
    // loss of focus, is outside. A new mouse event must keep within these bounds.
    UIEVENT__MOUSEBEGIN = 8,
    UIEVENT_MOUSEMOVE = 9,
    UIEVENT_MOUSELEAVE = 10,
    UIEVENT_MOUSEENTER = 11,
    UIEVENT_MOUSEHOVER = 12,
    UIEVENT_BUTTONDOWN = 13,
    UIEVENT_BUTTONUP = 14,
    UIEVENT_RBUTTONDOWN = 15,
    UIEVENT_DBLCLICK = 16,
    UIEVENT_CONTEXTMENU = 17,
    UIEVENT_SCROLLWHEEL = 18,
    UIEVENT__MOUSEEND = 19,
    UIEVENT_KILLFOCUS = 20,
    UIEVENT_SETFOCUS = 21,
    UIEVENT_WINDOWSIZE = 22,
    UIEVENT_SETCURSOR = 23,
    UIEVENT_TIMER = 24,
    UIEVENT__LAST = 25,
};

struct tagTEventUI {
    // Holds an EVENTTYPE_UI value as a plain int.
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse;  // window client coordinates
    TCHAR chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
using TEventUI = tagTEventUI;

struct tagTNotifyUI {
    // The type is a text, so a window or control can send types of its own beside the DUI_MSGTYPE
    // ones.
    CDuiString sType;
    CDuiString sVirtualWnd;
    // May be null; the paint manager delivers such a notification too, so a handler must check
    // before using it.
    CControlUI* pSender = nullptr;
    // The SendNotify overload that takes a control and a type leaves this at 0 and does not set
    // ptMouse.
    DWORD dwTimestamp = 0;
    POINT ptMouse;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
using TNotifyUI = tagTNotifyUI;

// Notification types.
#define DUI_MSGTYPE_CLICK L"click"
#define DUI_MSGTYPE_SELECTCHANGED L"selectchanged"
#define DUI_MSGTYPE_VALUECHANGED L"valuechanged"
// The text puts "move" first, unlike the macro's name, which matters to code that compares against
// a literal.
#define DUI_MSGTYPE_VALUECHANGED_MOVE L"movevaluechanged"
#define DUI_MSGTYPE_TEXTCHANGED L"textchanged"
#define DUI_MSGTYPE_ITEMSELECT L"itemselect"
#define DUI_MSGTYPE_ITEMCLICK L"itemclick"
#define DUI_MSGTYPE_RETURN L"return"
#define DUI_MSGTYPE_LINK L"link"
#define DUI_MSGTYPE_WINDOWINIT L"windowinit"
#define DUI_MSGTYPE_TABSELECT L"tabselect"

class INotifyUI {
public:
    // The same object goes to each notifier in turn, so a change made by one is seen by the next.
    virtual void Notify(TNotifyUI& msg) = 0;

protected:
    // Protected and not virtual: an object cannot be deleted through this interface, so whoever
    // holds the pointer does not own it.
    ~INotifyUI() = default;
};

class IMessageFilterUI {
public:
    // The return value counts only when bHandled is set to true. The paint manager sets it to
    // false before each call.
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

// Asked by the skin builder for a control class it does not know.
class IDialogBuilderCallback {
public:
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

class IQueryControlText {
public:
    virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;

protected:
    ~IQueryControlText() = default;
};

// Which resources a window's skin comes from.
enum UILIB_RESOURCETYPE {
    UILIB_FILE = 1,
    UILIB_ZIP,
    UILIB_RESOURCE,
    UILIB_ZIPRESOURCE,
};

}  // namespace DuiLib

// Window styles. The toolkit draws every top-level window without the
// desktop's frame: the skin's caption area moves it, its size box resizes it.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bit of a 32-bit style. A style that arrives as a LONG is cast back to DWORD before its
// bits are tested.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Equals WS_BORDER | WS_DLGFRAME. A plain & is nonzero when just one of them is set, so a test for
// a caption must compare the result with WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The caption, system menu, thick frame, minimize and maximize bits together: C00000 + 80000 +
// 40000 + 20000 + 10000 gives CF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;

constexpr DWORD UI_WNDSTYLE_FRAME = WS_VISIBLE | WS_OVERLAPPEDWINDOW;                 // 0x10CF0000
constexpr DWORD UI_WNDSTYLE_CHILD = WS_VISIBLE | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Without WS_THICKFRAME and WS_MAXIMIZEBOX, StartFrameDrag neither resizes such a window at its
// edges nor maximizes it on a double click; the caption still moves it.
constexpr DWORD UI_WNDSTYLE_DIALOG = WS_VISIBLE | WS_POPUP | WS_SYSMENU | WS_CLIPSIBLINGS |
                                     WS_CLIPCHILDREN | WS_DLGFRAME | WS_BORDER;      // 0x96C80000
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Window-position flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// Keys and system commands a window sees.
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_PAINT = 0x000F;

constexpr UINT SM_CXSCREEN = 0;
constexpr UINT SM_CYSCREEN = 1;

constexpr LPARAM MAKELPARAM(int lo, int hi) {
    // The cast to WORD cuts off the sign bits, so a negative low value does not spill into the
    // high half: -5 and 20 give FFFB and 0014, packed as 0014FFFB. Values outside 16 bits wrap.
    return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(lo))) |
                               (static_cast<DWORD>(static_cast<WORD>(hi)) << 16));
}
// The cast to short brings the sign back: FFFB reads as -5, not 65531. Points left of or above the
// window need this.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lp))); }

inline bool PtInRect(const RECT* rc, POINT pt) {
    // The right and bottom sides are outside: a rectangle from 0 to 10 holds 9 but not 10.
    // Neighbours that share a side never both hold a point, and an empty rectangle holds none.
    return pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}
