// The sign-in window: by mobile number and texted code (page 0), by scanning
// a WeChat QR code (page 1), and the binding of a mobile number to a QR
// account that has none (page 2). A local object of its caller, run modally:
// 0 when a user signed in, 1 when it was closed, 2 when a binding that the
// account needs was abandoned (the caller then logs out).
#pragma once

#include <cstdint>
#include <string>

#include "duilib/duilib.h"
#include "pictrans/windows/signinreply.h"

class NewLoginWnd : public DuiLib::WindowImplBase {
public:
    NewLoginWnd();
    ~NewLoginWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"loginMW"; }
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"loginMW.xml"; }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    // Enter clicks the sign-in button of the page shown.
    LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    bool FindControls();
    void RequestQrCode();
    void OnTimer(UINT_PTR id);
    void CountDownSend(UINT_PTR timer, int& seconds, DuiLib::CControlUI* button);
    void OnControlClick(const DuiLib::CDuiString& name);
    void RequestCode(int page);
    void SmsLogin();
    void BindPhone();
    void CheckCode(DuiLib::CControlUI* phone, DuiLib::CControlUI* code, int page);
    void SwitchPage();
    void OnClose();
    void OnLoginUrlReply(WPARAM reply);
    void OnPollReply(WPARAM reply);
    void OnCheckSmsReply(WPARAM reply, LPARAM page);
    void OnQrCodeSaved(WPARAM path, LPARAM type);
    void ShowQrFailure(LPCTSTR prompt);
    void Box(LPCTSTR text);

    int m_nCountdown = 60;
    DuiLib::CControlUI* m_lpLogoBtn = nullptr;
    DuiLib::CTabLayoutUI* m_lpLayout = nullptr;
    DuiLib::CControlUI* m_lpTitle = nullptr;
    DuiLib::CControlUI* m_lpPhone = nullptr;
    DuiLib::CControlUI* m_lpSmsCode = nullptr;
    DuiLib::CControlUI* m_lpResult = nullptr;
    DuiLib::CControlUI* m_lpBindPhone = nullptr;
    DuiLib::CControlUI* m_lpBindCode = nullptr;
    DuiLib::CControlUI* m_lpBindResult = nullptr;
    DuiLib::CControlUI* m_lpQrImage = nullptr;
    DuiLib::CControlUI* m_lpQrRefresh = nullptr;
    DuiLib::CControlUI* m_lpQrPrompt = nullptr;
    std::string m_strGuid;
    int m_nQrSeconds = 0;
    DuiLib::CControlUI* m_lpGetSms = nullptr;
    DuiLib::CControlUI* m_lpBindGetSms = nullptr;
    // Each send button counts down on its own.
    int m_nSmsSeconds = 0;
    int m_nBindSmsSeconds = 0;
    // A QR account without a phone waits for its binding.
    bool m_bBindPending = false;
    QrPicture m_qrPicture;
};

// The millisecond clock that the waits between code requests go by (the
// system's monotonic clock); a test gives its own, null restores it.
void SetLoginClockForTests(uint64_t (*clock)());
