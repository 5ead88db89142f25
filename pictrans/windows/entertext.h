// The name entry: asks for a new file name without its extension and
// refuses a name with a character that file names on other systems cannot
// hold. The caller creates it, puts the current name in and runs it:
//
//   EnterText dlg;
//   dlg.Create(parent, L"列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE);
//   dlg.CenterWindow();
//   dlg.SetInitialText(stem);
//   if (dlg.ShowModal() == ID_ENTERTEXT_OK) ... dlg.m_strText ...
//
// Any result but ID_ENTERTEXT_OK is a cancel.
#pragma once

#include "duilib/duilib.h"

class EnterText : public DuiLib::WindowImplBase {
public:
    EnterText();
    ~EnterText() override;

    LPCTSTR GetWindowClassName() const override { return L"EnterText"; }
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"EnterText.xml"; }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    void SetInitialText(LPCTSTR text);

    // The accepted name: never empty after ID_ENTERTEXT_OK, emptied by
    // Cancel.
    DuiLib::CDuiString m_strText;
};
