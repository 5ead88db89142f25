// The account pop-up under the login button: the signed-in user's round
// photo and nickname, a close button and log-out. Made with new and shown
// without the focus; it closes when it loses the focus and deletes itself
// when its window is gone.
#pragma once

#include "duilib/duilib.h"

class LoginUserinfo : public DuiLib::WindowImplBase {
public:
    LoginUserinfo();
    ~LoginUserinfo() override;

    LPCTSTR GetWindowClassName() const override { return L"LoginUserinfo"; }
    void OnFinalMessage(HWND hwnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"loginUserinfo.xml"; }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    // Asks the server for the user's information on behalf of this window.
    void RequestUserInfo();
};
