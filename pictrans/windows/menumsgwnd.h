// The drop-down menu of the main window's menu button: a small window made
// anew at each opening, under the button, that closes as soon as it loses
// the focus and then deletes itself. Its entries call the main window's
// menu actions; one that opens a window of its own takes the focus, and so
// closes the menu while the entry's click is still running.
#pragma once

#include "duilib/duilib.h"

class MenuMsgWnd : public DuiLib::WindowImplBase {
public:
    MenuMsgWnd();

    // Makes a menu over `owner` under `button` (a rectangle in the owner's
    // client coordinates) and shows it with the focus.
    static void Open(HWND owner, const RECT& button);

    LPCTSTR GetWindowClassName() const override { return L"MenuMsgWnd"; }
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"MenuMsg.xml"; }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

protected:
    void OnFinalMessage(HWND hwnd) override;

private:
    ~MenuMsgWnd() override;

    void RunItem(const DuiLib::CDuiString& name);
};
