// The older sign-in window: a WeChat QR code (page 0), the binding of a
// mobile number to a QR account that has none (page 1) and sign-in by
// mobile number and texted code (page 2), with the options "tabopt1" and
// "tabopt2" between them. Made with new; it deletes itself when its window
// is gone. Modal result: 0 when a user signed in, 1 from its close button,
// 2 when a binding that the account needs was abandoned (the caller then
// signs the user out).
#pragma once

#include <string>

#include "duilib/duilib.h"
#include "pictrans/windows/signinreply.h"

class LoginWnd : public DuiLib::WindowImplBase {
public:
    LoginWnd();
    ~LoginWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"LoginWnd"; }
    void OnFinalMessage(HWND hwnd) override;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override { return L"LoginUI.xml"; }
    // System commands go to the system's default handling.
    LRESULT OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    virtual void OnSelectChanged(DuiLib::TNotifyUI& msg);

private:
    // The controls of one of the two number pages.
    struct NumberPage {
        DuiLib::CControlUI* phone = nullptr;
        DuiLib::CControlUI* code = nullptr;
        DuiLib::CControlUI* send = nullptr;
        DuiLib::CControlUI* prompt = nullptr;
        UINT_PTR timer = 0;
        int* seconds = nullptr;
        int pageValue = 0;  // what the requests carry: 1 sign-in, 0 binding
    };

    void StartTimer(UINT_PTR id, UINT period);
    void RequestQrCode();
    void ShowQrFailure(LPCTSTR text);
    void RequestCode(const NumberPage& page);
    void CheckCode(const NumberPage& page);
    const NumberPage& PageOf(LPARAM pageValue) const;
    void OnTimer(UINT_PTR id);
    void OnCodeReply(WPARAM reply, LPARAM pageValue);
    void OnCheckReply(WPARAM reply, LPARAM pageValue);
    void OnPollReply(WPARAM reply);
    void OnQrCodeSaved(WPARAM path, LPARAM type);
    DuiLib::CControlUI* Find(const wchar_t* name);

    bool m_bBindPending = false;
    DuiLib::CTabLayoutUI* m_lpTab = nullptr;
    DuiLib::CControlUI* m_lpQrPrompt = nullptr;
    DuiLib::CControlUI* m_lpQrImage = nullptr;
    DuiLib::CControlUI* m_lpRefresh = nullptr;
    int m_nQrSeconds = 0;
    int m_nSmsLoginSeconds = 0;
    int m_nBindSeconds = 0;
    NumberPage m_bind;
    NumberPage m_smsLogin;
    std::string m_strGuid;
    QrPicture m_qrPicture;
};
