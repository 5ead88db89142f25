/*
 * Runs a modal box whose look and result both come from one table row per box type. SetType reads
 * the row to show and caption the buttons, and OnClick reads it again to turn the clicked button
 * into the modal result. ShowBox creates the window, arranges it, fills it and then waits; the two
 * public functions differ only in the mode they pass. The object frees itself along with its
 * window, so ShowBox has just the result to hand back.
 */
#include "pictrans/windows/messagewnd.h"

#include <iterator>

#include "pictrans/windows/apptheme.h"
#include "pictrans/windows/windowids.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

namespace {

struct BoxType {
    bool arranges;  // false: the buttons stay as the skin has them
    bool leftShown;
    bool rightShown;
    const wchar_t* leftCaption;  // null: the skin's
    const wchar_t* rightCaption;
    UINT leftResult;
    UINT rightResult;
};

// The index is the box type, so a row inserted in the middle would renumber the types that callers
// pass.
constexpr BoxType kTypes[] = {
    {true, true, true, nullptr, nullptr, ID_MSGWND_OK, ID_MSGWND_CANCEL},
    {true, true, true, L"继续", nullptr, ID_MSGWND_CONTINUE, ID_MSGWND_CANCEL},
    {true, true, true, L"确定", L"继续", ID_MSGWND_OK, ID_MSGWND_CONTINUE},
    {true, true, false, nullptr, nullptr, ID_MSGWND_OK, ID_MSGWND_OK},
    {true, false, true, nullptr, nullptr, ID_MSGWND_OK, ID_MSGWND_OK},
    {false, true, true, nullptr, nullptr, ID_MSGWND_OK, ID_MSGWND_OK},
    {true, false, false, nullptr, nullptr, ID_MSGWND_OK, ID_MSGWND_OK},
};
constexpr BoxType kOtherType = {false, true, true, nullptr, nullptr, ID_MSGWND_OK, ID_MSGWND_OK};

// Checks the bounds before indexing: types 0 to 6 pick a row, while -1 or 7 gets kOtherType.
const BoxType& TypeOf(int type) {
    return type >= 0 && type < static_cast<int>(std::size(kTypes)) ? kTypes[type] : kOtherType;
}

void Arrange(CControlUI* button, bool shown, const wchar_t* caption) {
    if (!button) return;
    button->SetVisible(shown);
    if (caption) button->SetText(caption);
}

UINT ShowBox(HWND parent, LPCTSTR text, LPCTSTR title, int type, int mode) {
    auto* box = new MessageWnd;
    if (!box->Create(parent, L"msgwnd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW)) {
        delete box;
        return IDCANCEL;
    }
    // InitWindow has run inside Create by now and looked up the buttons; any earlier, SetType
    // would meet null pointers and arrange nothing.
    box->SetType(type);
    box->CenterWindow();
    box->SetContent(title ? title : L"", text ? text : L"", mode);
    return box->ShowModal();  // the box is gone when this returns
}

}  // namespace

MessageWnd::MessageWnd() = default;
MessageWnd::~MessageWnd() = default;

void MessageWnd::OnFinalMessage(HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    // Needs an object made with new, and has to stay the last statement, because no member may be
    // touched after it.
    delete this;
}

void MessageWnd::InitWindow() {
    WindowImplBase::InitWindow();
    // Without the sizing frame the user cannot drag the box to another size.
    win::SetWindowLongW(m_hWnd, GWL_STYLE, win::GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_THICKFRAME);
    m_lpCloseBtn = m_PaintManager.FindControl(L"closebtn");
    m_lpLeftBtn = m_PaintManager.FindControl(L"leftbtn");
    m_lpRightBtn = m_PaintManager.FindControl(L"rightbtn");
    m_lpUpdateInfoEdit = m_PaintManager.FindControl(L"updateinfoedit");
    m_lpContentLbl = m_PaintManager.FindControl(L"contentlbl");
    AppTheme::Instance().StyleMessageWnd(&m_PaintManager);
}

void MessageWnd::SetType(int type) {
    m_nType = type;
    const BoxType& box = TypeOf(type);
    if (box.arranges) {
        Arrange(m_lpLeftBtn, box.leftShown, box.leftCaption);
        Arrange(m_lpRightBtn, box.rightShown, box.rightCaption);
    }
    if (m_lpCloseBtn) m_lpCloseBtn->SetVisible(false);
}

void MessageWnd::SetContent(const CDuiString& title, const CDuiString& text, int mode) {
    m_nTextMode = mode;
    if (CControlUI* label = m_PaintManager.FindControl(L"apptitlelbl")) label->SetText(title);
    if (auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"msgtab")))
        tab->SelectItem(mode == 1 ? 1 : 0);
    // Must agree with the page selected above, or the text would land on the hidden page.
    CControlUI* target = mode == 1 ? m_lpUpdateInfoEdit : m_lpContentLbl;
    if (target) target->SetText(text);
}

void MessageWnd::OnClick(TNotifyUI& msg) {
    // Holds for a click whose sender is missing or has none of the names below, so every click
    // handled here closes the box.
    UINT result = ID_MSGWND_OK;
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name.CompareNoCase(L"closebtn") == 0)
        result = ID_MSGWND_CANCEL;
    else if (name.CompareNoCase(L"leftbtn") == 0)
        result = TypeOf(m_nType).leftResult;
    else if (name.CompareNoCase(L"rightbtn") == 0)
        result = TypeOf(m_nType).rightResult;
    Close(result);
}

UINT ShowMessageWnd(HWND parent, LPCTSTR text, LPCTSTR title, int type) {
    return ShowBox(parent, text, title, type, 0);
}

UINT ShowMessageWndInEdit(HWND parent, LPCTSTR text, LPCTSTR title, int type) {
    return ShowBox(parent, text, title, type, 1);
}
