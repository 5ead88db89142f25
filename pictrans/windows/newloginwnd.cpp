/*
 * Signs a user in by texted code or by a scanned WeChat QR code, and binds a phone number where
 * the account lacks one. Requests go out through HttpAction with this window's handle and a
 * message number; the answers come back through HandleCustomMessage, which passes each to its
 * handler. One-second timers drive the QR countdown with its polls and the two resend countdowns.
 * The waits between code requests live outside the window, so closing and reopening it does not
 * shorten them. Each way out ends in Close, whose argument is the modal result.
 */
#include "pictrans/windows/newloginwnd.h"

#include <chrono>
#include <optional>

#include "keystone/httpaction.h"
#include "keystone/replyfields.h"
#include "keystone/user.h"
#include "keystone/utf8.h"
#include "pictrans/windows/messagewnd.h"
#include "pictrans/windows/msgmessagebox.h"
#include "pictrans/windows/signinreply.h"
#include "pictrans/windows/windowids.h"
#include "win/text.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

namespace {

// These share OnTimer with kQrTimer, so the three ids have to differ.
constexpr UINT_PTR kSmsTimer = 4;
constexpr UINT_PTR kBindSmsTimer = 5;
constexpr int kLoginPage = 0;
constexpr int kQrPage = 1;
constexpr int kBindPage = 2;
// In milliseconds, and to be kept in step with m_nCountdown, which gives the button's countdown in
// seconds.
constexpr uint64_t kCodeWaitMs = 60000;
constexpr wchar_t kCodeSent[] = L"<c #e62c2c>请求验证码成功,请稍后在手机上查看验证码</c>";
constexpr size_t kMaxErrorChars = 499;

// Shared by every sign-in window of the run (UI thread only): the phase of
// the QR polls, the numbering of the QR pictures, and when each page last
// sent a code request.
bool g_pollToggle = false;
int g_qrImages = 0;
std::optional<uint64_t> g_lastLoginCodeRequest;
std::optional<uint64_t> g_lastBindCodeRequest;

uint64_t SteadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
uint64_t (*g_clock)() = SteadyMs;

// An empty value means that no code was requested yet. With a request at 1000, a clock of 60999
// still waits and 61000 no longer does. The subtraction is unsigned, so the clock must not run
// backwards.
bool Waiting(const std::optional<uint64_t>& last) {
    return last && g_clock() - *last < kCodeWaitMs;
}

// The control must not be null; the callers check that first.
std::string TextOf(CControlUI* edit) { return Utf8::Utf16ToAnsi(edit->GetText().str()); }

// Builds a skin image attribute: "loginmwphone" with state "n" gives
// file='img/loginmwphone-n.png'. Starting from a CDuiString makes each + a concatenation.
CDuiString PageImage(const wchar_t* name, const wchar_t* state) {
    return CDuiString(L"file='img/") + name + L"-" + state + L".png'";
}

}  // namespace

void SetLoginClockForTests(uint64_t (*clock)()) { g_clock = clock ? clock : SteadyMs; }

NewLoginWnd::NewLoginWnd() = default;

NewLoginWnd::~NewLoginWnd() {
    win::KillTimer(m_hWnd, kSmsTimer);
    win::KillTimer(m_hWnd, kBindSmsTimer);
}

void NewLoginWnd::Box(LPCTSTR text) {
    // ShowModal pumps messages, so timers and replies for this window can still be handled while
    // the box is up.
    MsgMessageBox box(m_hWnd, text, L"", 1);
    box.ShowModal();
}

void NewLoginWnd::InitWindow() {
    WindowImplBase::InitWindow();
    // With one of the required buttons missing, no QR code is requested.
    if (!FindControls()) return;
    RequestQrCode();
}

// Only the two send buttons and the logo button are required. Other missing controls are reported,
// but their pointers stay null and the window goes on, which is why the handlers test each pointer
// before use.
bool NewLoginWnd::FindControls() {
    m_lpGetSms = m_PaintManager.FindControl(L"lgnbtngetsms");
    m_lpBindGetSms = m_PaintManager.FindControl(L"lgnbindbtnsms");
    m_lpLogoBtn = m_PaintManager.FindControl(L"lgnmwbtnlogo");
    if (!m_lpGetSms || !m_lpBindGetSms || !m_lpLogoBtn) {
        Box(L"获取发送按钮失败");
        return false;
    }
    m_lpLayout = dynamic_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"lgnLayout"));
    if (!m_lpLayout) Box(L"获取属性页控件失败");
    m_lpTitle = m_PaintManager.FindControl(L"lgnwmlogin");
    m_lpPhone = m_PaintManager.FindControl(L"lgnrdtphonenumber");
    m_lpSmsCode = m_PaintManager.FindControl(L"lgnrdtsmscode");
    m_lpResult = m_PaintManager.FindControl(L"lgnlblresult");
    if (!m_lpPhone || !m_lpSmsCode || !m_lpResult) Box(L"获取手机号码或验证码失败");
    m_lpBindPhone = m_PaintManager.FindControl(L"lgnbindrdtphonenumber");
    m_lpBindCode = m_PaintManager.FindControl(L"lgnbindrdtcode");
    m_lpBindResult = m_PaintManager.FindControl(L"lgnbindlblresult");
    if (!m_lpBindPhone || !m_lpBindCode || !m_lpBindResult) Box(L"获取手机号码或验证码失败");
    m_lpQrImage = m_PaintManager.FindControl(L"lwctrlqrcodepng");
    m_lpQrRefresh = m_PaintManager.FindControl(L"lwbtnqrcoderefresh");
    m_lpQrPrompt = m_PaintManager.FindControl(L"lwlblqrcodeprompt");
    if (!m_lpQrImage || !m_lpQrRefresh || !m_lpQrPrompt) Box(L"获取控件变量失败");
    return true;
}

// First step of the QR sign-in, run at opening and by the refresh button. The reply goes to
// OnLoginUrlReply, the saved picture to OnQrCodeSaved, and that one starts the countdown.
void NewLoginWnd::RequestQrCode() {
    if (m_lpQrImage) {
        // Takes away the old picture and its veil, so an expired code is not on show while the new
        // one is fetched.
        m_lpQrImage->SetBkImage(L"");
        m_lpQrImage->SetForeColor(kNoVeil);
    }
    if (m_lpQrPrompt) m_lpQrPrompt->SetText(L"正在获取二维码链接。");
    HttpAction::GetInstance()->GetWxLoginUrl(m_hWnd, WM_WX_LOGIN_URL_REPLY);
}

LRESULT NewLoginWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    // Stays FALSE even for the messages handled below, so they also go on to the default handling.
    handled = FALSE;
    switch (msg) {
        case WM_TIMER:
            OnTimer(wParam);
            break;
        case WM_WX_LOGIN_URL_REPLY:
            OnLoginUrlReply(wParam);
            break;
        case WM_WX_POLL_REPLY:
            OnPollReply(wParam);
            break;
        case WM_CHECK_SMS_REPLY:
            OnCheckSmsReply(wParam, lParam);
            break;
        // The countdown runs whatever the server answers a code request.
        case WM_GET_SMS_REPLY:
            ReplyField::Drop(wParam);
            break;
        case WM_PACKAGE_SAVED:
            OnQrCodeSaved(wParam, lParam);
            break;
        default:
            break;
    }
    return 0;
}

void NewLoginWnd::OnLoginUrlReply(WPARAM reply) {
    // The m_strGuid handed over here is what OnTimer sends with its polls, tying them to this QR
    // code.
    PullQrCode(m_hWnd, reply, g_qrImages, m_strGuid);
}

void NewLoginWnd::OnQrCodeSaved(WPARAM path, LPARAM type) {
    // WM_PACKAGE_SAVED carries a package type; other types and a null path are ignored.
    if (type != PackageType::LoginQrCode || !path) return;
    const std::wstring& picture = m_qrPicture.Replace(path);
    // The 430 by 430 source area is scaled down to 150 by 150.
    if (m_lpQrImage)
        m_lpQrImage->SetAttribute(
            L"bkimage",
            (L"file='" + picture + L"' source='0,0,430,430' dest='0,0,150,150'").c_str());
    if (m_lpQrPrompt) m_lpQrPrompt->SetText(L"请扫码登陆。");
    // The validity period starts when the picture is shown, not when it was requested, and a
    // refreshed picture gets the full time again.
    win::KillTimer(m_hWnd, kQrTimer);
    m_nQrSeconds = m_nCountdown;
    win::SetTimer(m_hWnd, kQrTimer, 1000);
}

void NewLoginWnd::OnTimer(UINT_PTR id) {
    if (id == kSmsTimer) return CountDownSend(kSmsTimer, m_nSmsSeconds, m_lpGetSms);
    if (id == kBindSmsTimer) return CountDownSend(kBindSmsTimer, m_nBindSmsSeconds, m_lpBindGetSms);
    if (id != kQrTimer) return;
    // From 60, ticks 1 to 59 show 59 down to 1 second, and tick 60 expires the code. Stopping the
    // timer also ends the polls, as they are sent from here.
    if (--m_nQrSeconds <= 0) {
        win::KillTimer(m_hWnd, kQrTimer);
        if (m_lpQrPrompt) m_lpQrPrompt->SetText(L"二维码已过期");
        if (m_lpQrRefresh) m_lpQrRefresh->SetVisible(true);
        if (m_lpQrImage) m_lpQrImage->SetForeColor(kVeil);
        return;
    }
    CDuiString prompt;
    prompt.Format(L"请打开微信扫码登录，二维码有效期还剩<c #e62c2c>%d秒</c>。", m_nQrSeconds);
    if (m_lpQrPrompt) m_lpQrPrompt->SetText(prompt);
    if (m_lpQrImage) m_lpQrImage->SetForeColor(kNoVeil);
    // A poll every second tick.
    if (g_pollToggle) HttpAction::GetInstance()->PollWxLogin(m_hWnd, WM_WX_POLL_REPLY, m_strGuid);
    // The phase carries over between pictures: 59 counting ticks that begin with false end with
    // true, so the next picture polls on its first tick.
    g_pollToggle = !g_pollToggle;
}

// Works on the counter by reference, so both send buttons share it. From 60, tick 1 shows 59, tick
// 60 shows 0, and tick 61 enables the button again, by which time the 60000 ms wait of RequestCode
// is normally over.
void NewLoginWnd::CountDownSend(UINT_PTR timer, int& seconds, CControlUI* button) {
    if (!button) return;
    if (seconds-- > 0) {
        CDuiString text;
        text.Format(L"重新发送(%d秒)", seconds);
        button->SetText(text);
        return;
    }
    win::KillTimer(m_hWnd, timer);
    button->SetText(L"重新发送");
    button->SetEnabled(true);
}

void NewLoginWnd::ShowQrFailure(LPCTSTR prompt) {
    // Ends the polling too; the refresh button offers the way on.
    win::KillTimer(m_hWnd, kQrTimer);
    if (m_lpQrPrompt) m_lpQrPrompt->SetText(prompt);
    if (m_lpQrRefresh) m_lpQrRefresh->SetVisible(true);
    if (m_lpQrImage) m_lpQrImage->SetForeColor(kVeil);
}

void NewLoginWnd::OnPollReply(WPARAM reply) {
    const PollResult result = ReadPollReply(reply);
    if (result == PollResult::Failed) ShowQrFailure(L"轮询登陆状态出错,请重新获取二维码。");
    // Results not named here leave the timer running, so the next poll asks again.
    if (result != PollResult::SignedIn && result != PollResult::MustBindPhone) return;
    // The scan is settled, so neither the expiry prompt nor another poll may follow.
    win::KillTimer(m_hWnd, kQrTimer);
    if (result == PollResult::SignedIn) {
        Close(0);
        return;
    }
    // From here on OnClose asks before leaving and reports 2 instead of 1. A successful binding
    // bypasses it through OnCheckSmsReply.
    m_bBindPending = true;
    if (m_lpLayout) m_lpLayout->SelectItem(kBindPage);
    if (m_lpTitle) m_lpTitle->SetText(L"手机绑定");
    if (m_lpBindResult) m_lpBindResult->SetText(L"<c #e62c2c>您当前账号未绑定手机号，请绑定。</c>");
}

void NewLoginWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) OnControlClick(msg.pSender->GetName());
    WindowImplBase::Notify(msg);
}

void NewLoginWnd::OnControlClick(const CDuiString& name) {
    if (name.CompareNoCase(L"lwbtnqrcoderefresh") == 0)
        RequestQrCode();
    else if (name.CompareNoCase(L"lgnbtngetsms") == 0)
        RequestCode(kFromLoginPage);
    else if (name.CompareNoCase(L"lgnbindbtnsms") == 0)
        RequestCode(kFromBindPage);
    else if (name.CompareNoCase(L"lgnbtnlogin") == 0)
        SmsLogin();
    else if (name.CompareNoCase(L"lgnbindbtnlogin") == 0)
        BindPhone();
    else if (name.CompareNoCase(L"lgnmwbtnlogo") == 0)
        SwitchPage();
    else if (name.CompareNoCase(L"lgnbtnclose") == 0)
        OnClose();
}

// A page sends a code at most once a minute, across every sign-in window
// of the run; the number is only tested for being there.
void NewLoginWnd::RequestCode(int page) {
    const bool login = page == kFromLoginPage;
    // A reference, so that the assignment at the end updates the slot of the right page.
    std::optional<uint64_t>& last = login ? g_lastLoginCodeRequest : g_lastBindCodeRequest;
    CControlUI* phone = login ? m_lpPhone : m_lpBindPhone;
    CControlUI* button = login ? m_lpGetSms : m_lpBindGetSms;
    // Returns without a message while the minute runs, which a newly opened window can meet
    // although its button is enabled.
    if (Waiting(last) || !phone || !button) return;
    if (phone->GetText().IsEmpty()) {
        Box(L"请输入手机号码");
        return;
    }
    button->SetEnabled(false);
    HttpAction::GetInstance()->GetSmsCode(m_hWnd, WM_GET_SMS_REPLY, TextOf(phone), page);
    if (CControlUI* result = login ? m_lpResult : m_lpBindResult) result->SetText(kCodeSent);
    const UINT_PTR timer = login ? kSmsTimer : kBindSmsTimer;
    int& seconds = login ? m_nSmsSeconds : m_nBindSmsSeconds;
    // Restarts the countdown from the full time, with the first tick a whole second away.
    win::KillTimer(m_hWnd, timer);
    seconds = m_nCountdown;
    CDuiString text;
    text.Format(L"重新发送(%d秒)", seconds);
    button->SetText(text);
    win::SetTimer(m_hWnd, timer, 1000);
    // Set only once a request has gone out, so an empty number does not use up the minute.
    last = g_clock();
}

void NewLoginWnd::SmsLogin() { CheckCode(m_lpPhone, m_lpSmsCode, kFromLoginPage); }

void NewLoginWnd::BindPhone() { CheckCode(m_lpBindPhone, m_lpBindCode, kFromBindPage); }

void NewLoginWnd::CheckCode(CControlUI* phone, CControlUI* code, int page) {
    if (!phone || !code) return;
    // The code must have exactly four characters; whether they are digits is not tested here.
    if (phone->GetText().IsEmpty() || code->GetText().GetLength() != 4) {
        Box(L"手机号码或校验码不正确");
        return;
    }
    // The page travels with the request, and OnCheckSmsReply gets a page back to pick the label
    // for an error.
    HttpAction::GetInstance()->CheckSmsCode(m_hWnd, WM_CHECK_SMS_REPLY, TextOf(phone), TextOf(code),
                                            page, User::GetInstance()->UserId());
}

void NewLoginWnd::OnCheckSmsReply(WPARAM reply, LPARAM page) {
    std::wstring error;
    const CheckResult result = ReadCheckReply(reply, error);
    if (result == CheckResult::SignedIn) Close(0);
    // After SignedIn this also returns, so no label is touched once the window is closing.
    if (result != CheckResult::Refused) return;
    // Cuts a long server text before display; an empty one gets the general message below.
    error = error.substr(0, kMaxErrorChars);
    if (error.empty()) error = L"验证验证码失败";
    if (CControlUI* label = page == kFromLoginPage ? m_lpResult : m_lpBindResult)
        label->SetText(error.c_str());
}

// Rows are indexed by the page being left: 0 goes to 1, 1 goes back to 0, and 2 goes to 1. Title
// and logo images are set along with the page.
void NewLoginWnd::SwitchPage() {
    if (!m_lpLayout || !m_lpLogoBtn) return;
    struct Switch {
        int to;
        const wchar_t* title;
        const wchar_t* image;
    };
    static constexpr Switch kSwitches[] = {
        {kQrPage, L"微信登录", L"loginmwphone"},
        {kLoginPage, L"手机登录", L"loginmwweichat"},
        {kQrPage, L"绑定手机", L"loginmwbindphone"},
    };
    const int page = m_lpLayout->GetCurSel();
    if (page < 0 || page > 3) {
        Box(L"lgnmwbtnlogo错误");
        return;
    }
    // The table has rows for pages 0 to 2 only, so page 3 must leave before the lookup.
    if (page == 3) return;
    const Switch& to = kSwitches[page];
    m_lpLayout->SelectItem(to.to);
    if (m_lpTitle) m_lpTitle->SetText(to.title);
    m_lpLogoBtn->SetAttribute(L"normalimage", PageImage(to.image, L"n"));
    m_lpLogoBtn->SetAttribute(L"hotimage", PageImage(to.image, L"h"));
}

// Leaving a QR account without the phone it needs signs it out again.
void NewLoginWnd::OnClose() {
    if (!m_bBindPending) {
        Close(1);
        return;
    }
    // OK keeps the window open to go on binding; Cancel or a dismissed box closes it with 2.
    if (ShowMessageWnd(m_hWnd, L"微信登陆如果不绑定手机号无法登陆,继续绑定", L"提示", 0) !=
        ID_MSGWND_OK)
        Close(2);
}

LRESULT NewLoginWnd::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (msg != WM_KEYDOWN || wParam != VK_RETURN)
        return WindowImplBase::MessageHandler(msg, wParam, lParam, handled);
    if (!m_lpLayout) return 0;
    const wchar_t* button = nullptr;
    if (m_lpLayout->GetCurSel() == kLoginPage)
        button = L"lgnbtnlogin";
    else if (m_lpLayout->GetCurSel() == kBindPage)
        button = L"lgnbindbtnlogin";
    // The QR page has no button to press, so there Enter finds no target and handled stays as it
    // came.
    if (CControlUI* target = button ? m_PaintManager.FindControl(button) : nullptr) {
        // Takes the path of a mouse click, through Notify to OnControlClick, so both run the same
        // checks.
        m_PaintManager.SendNotify(target, DUI_MSGTYPE_CLICK);
        handled = true;
    }
    return 0;
}
