// The program's general message box: a title, a text, and OK, Cancel or
// both (buttons bit 1 and bit 2). Its modal result is 1 for OK and 2 for
// Cancel or its close button. Callers hold it as a local object:
//
//   MsgMessageBox box(parent, L"下载成功，是否安装gif软件", L"", 3);
//   if (box.ShowModal() == 1) ...
#pragma once

#include "duilib/duilib.h"

class MsgMessageBox : public DuiLib::WindowImplBase {
public:
    // Creates the window over the parent and centres it; an empty title
    // shows "提示信息".
    MsgMessageBox(HWND parent, LPCTSTR text, LPCTSTR title, int buttons);
    ~MsgMessageBox() override;

    LPCTSTR GetWindowClassName() const override { return L"MsgboxWnd"; }
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"UYMsgbox.xml"; }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    int m_nButtons;
    DuiLib::CDuiString m_strTitle;
    DuiLib::CDuiString m_strText;
    DuiLib::CControlUI* m_lpTitleLabel = nullptr;
    DuiLib::CControlUI* m_lpTextLabel = nullptr;
};
