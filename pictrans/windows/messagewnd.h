// The program's typed message box: a title, a text and up to two buttons
// whose captions and results follow a box type (see ShowMessageWnd). The box
// is made with new and deletes itself when its window is gone; its modal
// result comes from the close request, never from the deleted object.
#pragma once

#include "duilib/duilib.h"

class MessageWnd : public DuiLib::WindowImplBase {
public:
    MessageWnd();
    ~MessageWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"msgwnd"; }
    void OnFinalMessage(HWND hwnd) override;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override { return L"Msgbox.xml"; }

    // Shows and captions the buttons for the box type; "closebtn" is always
    // hidden.
    void SetType(int type);
    // 0: the text on the first page in "contentlbl"; 1: in the scrolling box
    // "updateinfoedit" on the second.
    void SetContent(const DuiLib::CDuiString& title, const DuiLib::CDuiString& text, int mode);

private:
    DuiLib::CControlUI* m_lpCloseBtn = nullptr;
    DuiLib::CControlUI* m_lpLeftBtn = nullptr;
    DuiLib::CControlUI* m_lpRightBtn = nullptr;
    DuiLib::CControlUI* m_lpUpdateInfoEdit = nullptr;
    DuiLib::CControlUI* m_lpContentLbl = nullptr;
    int m_nTextMode = 0;
    int m_nType = 0;
};

// Shows a box over the parent and returns its result: ID_MSGWND_OK (3),
// ID_MSGWND_CANCEL (4) or ID_MSGWND_CONTINUE (5) by button and type:
//
//   type  left button         right button        left  right
//   0     shown               shown               3     4
//   1     "继续"              shown               5     4
//   2     "确定"              "继续"              3     5
//   3     shown               hidden              3     -
//   4     hidden              shown               -     3
//   5     as the skin has it  as the skin has it  3     3
//   6     hidden              hidden              -     -
//
// Any other type leaves the skin's buttons, each giving 3. A box closed by
// the window manager or Esc gives IDCANCEL (2).
UINT ShowMessageWnd(HWND parent, LPCTSTR text, LPCTSTR title, int type);
// The same with the text in a scrolling box, for a long text.
UINT ShowMessageWndInEdit(HWND parent, LPCTSTR text, LPCTSTR title, int type);
