/*
 * Signs a user in by WeChat QR code or SMS code, driven by window messages: requests carry m_hWnd
 * and a message number, and HandleCustomMessage passes each reply to its handler. The QR path goes
 * from the link to the saved picture, then a timer counts down and polls; an account without a
 * phone number moves on to the bind page. Binding and SMS login share their methods through
 * NumberPage, which bundles controls, timer, counter and page value. Close gives 0 for a sign-in
 * and 1 or 2 when the user gives up.
 */
#include "pictrans/windows/loginwnd.h"

#include "keystone/httpaction.h"
#include "keystone/regexmatch.h"
#include "keystone/replyfields.h"
#include "keystone/user.h"
#include "keystone/utf8.h"
#include "pictrans/windows/apptheme.h"
#include "pictrans/windows/messagewnd.h"
#include "pictrans/windows/signinreply.h"
#include "pictrans/windows/windowids.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

namespace {

// OnTimer tells the timers apart by id alone, so these two and kQrTimer must all differ.
constexpr UINT_PTR kSmsLoginTimer = 1;
constexpr UINT_PTR kBindTimer = 2;
// Indexes in the tab layout. Page 0 is the one the first option shows while no binding is pending.
constexpr int kBindPage = 1;
constexpr int kSmsLoginPage = 2;

// This window's own, apart from those of the newer sign-in window: the
// phase of the QR polls and the numbering of the QR pictures.
bool g_pollToggle = false;
int g_qrImages = 0;

std::string AnsiText(CControlUI* edit) {
    // A missing edit reads as empty text, so a missing code box fails the length test in
    // CheckCode.
    return edit ? Utf8::Utf16ToAnsi(edit->GetText().str()) : std::string();
}

void SetText(CControlUI* control, LPCTSTR text) {
    if (control) control->SetText(text);
}

void Enable(CControlUI* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}

}  // namespace

// Sets what needs no controls; InitWindow adds the control pointers once the skin is loaded. Each
// seconds pointer leads to a counter in this same object, which lets OnTimer count down either
// page with the same code.
LoginWnd::LoginWnd() {
    m_bind.timer = kBindTimer;
    m_bind.seconds = &m_nBindSeconds;
    m_bind.pageValue = kFromBindPage;
    m_smsLogin.timer = kSmsLoginTimer;
    m_smsLogin.seconds = &m_nSmsLoginSeconds;
    m_smsLogin.pageValue = kFromLoginPage;
}

LoginWnd::~LoginWnd() = default;

void LoginWnd::OnFinalMessage(HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    // The object must have been made with new, and nothing may use it after this line.
    delete this;
}

CControlUI* LoginWnd::Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

// Looks the controls up once and keeps the pointers; any of them may be null, so later uses test
// for that. The QR request comes last because it resets the prompt, picture and refresh button
// through these pointers.
void LoginWnd::InitWindow() {
    AppTheme::Instance().StyleLoginWnd(&m_PaintManager);
    m_lpTab = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"logwaytab"));
    m_lpQrPrompt = Find(L"qrcodepromptlbl");
    m_lpQrImage = Find(L"qrcodepngCon");
    m_lpRefresh = Find(L"refreshbtn");
    m_bind.prompt = Find(L"bindphonepromptlbl");
    m_bind.phone = Find(L"phonenumberedit1");
    m_bind.code = Find(L"msgcodeedit1");
    m_bind.send = Find(L"sendmsgcodebtn1");
    m_smsLogin.phone = Find(L"phonenumberedit2");
    m_smsLogin.code = Find(L"msgcodeedit2");
    m_smsLogin.send = Find(L"sendmsgcodebtn2");
    m_smsLogin.prompt = Find(L"smsloginpromptlbl");
    RequestQrCode();
}

LRESULT LoginWnd::OnSysCommand(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

// Restarts the timer and its counter together, so an old tick rate or remaining time does not
// carry over. Each id has its own counter, so the QR code and both resend delays can run side by
// side.
void LoginWnd::StartTimer(UINT_PTR id, UINT period) {
    win::KillTimer(m_hWnd, id);
    if (id == kSmsLoginTimer)
        m_nSmsLoginSeconds = kCountdownSeconds;
    else if (id == kBindTimer)
        m_nBindSeconds = kCountdownSeconds;
    else if (id == kQrTimer)
        m_nQrSeconds = kCountdownSeconds;
    win::SetTimer(m_hWnd, id, period);
}

void LoginWnd::RequestQrCode() {
    // Without this the countdown of the previous code would go on, and might declare expiry while
    // the new picture is on its way. The timer starts again in OnQrCodeSaved.
    win::KillTimer(m_hWnd, kQrTimer);
    if (m_lpQrImage) {
        m_lpQrImage->SetBkImage(L"");
        m_lpQrImage->SetForeColor(kNoVeil);
    }
    if (m_lpRefresh) m_lpRefresh->SetVisible(false);
    SetText(m_lpQrPrompt, L"<c #e62c2c>正在获取二维码链接。</c>");
    HttpAction::GetInstance()->GetWxLoginUrl(m_hWnd, WM_WX_LOGIN_URL_REPLY);
}

// The common end for an expired code and a failed poll: stopping the timer also stops the polls,
// and the refresh button becomes the way to a new code.
void LoginWnd::ShowQrFailure(LPCTSTR text) {
    win::KillTimer(m_hWnd, kQrTimer);
    SetText(m_lpQrPrompt, text);
    if (m_lpRefresh) m_lpRefresh->SetVisible(true);
    if (m_lpQrImage) m_lpQrImage->SetForeColor(kVeil);
}

void LoginWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) OnSelectChanged(msg);
    WindowImplBase::Notify(msg);  // routes the clicks to OnClick
}

void LoginWnd::OnSelectChanged(TNotifyUI& msg) {
    if (!msg.pSender) return;
    msg.pSender->SetBorderColor(AppTheme::Instance().GetThemeColor());
    const CDuiString name = msg.pSender->GetName();
    if (name == L"tabopt1") {
        if (CControlUI* other = Find(L"tabopt2")) other->SetBorderColor(0xFFFFFFFF);
        // While a binding is pending, the first option has to lead back to the bind page; page 0
        // would take the user away from the step still to be done.
        if (m_lpTab) m_lpTab->SelectItem(m_bBindPending ? kBindPage : 0);
    } else if (name == L"tabopt2") {
        if (CControlUI* other = Find(L"tabopt1")) other->SetBorderColor(0xFFFFFFFF);
        if (m_lpTab) m_lpTab->SelectItem(kSmsLoginPage);
    }
}

void LoginWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (name == L"closebtn") {
        // Without a pending binding the window closes at once with 1. Otherwise the user is asked
        // first: OK keeps the window open to go on binding, any other answer closes it with 2.
        if (!m_bBindPending)
            Close(1);
        else if (ShowMessageWnd(m_hWnd, L"微信登陆如果不绑定手机号无法登陆,继续绑定", L"提示", 0) !=
                 ID_MSGWND_OK)
            Close(2);
    } else if (name == L"sendmsgcodebtn2") {
        RequestCode(m_smsLogin);
    } else if (name == L"sendmsgcodebtn1") {
        RequestCode(m_bind);
    } else if (name == L"okbtn2") {
        CheckCode(m_smsLogin);
    } else if (name == L"okbtn1") {
        CheckCode(m_bind);
    } else if (name == L"freshbtn" || name == L"refreshbtn") {
        RequestQrCode();
    }
}

void LoginWnd::RequestCode(const NumberPage& page) {
    const std::string phone = AnsiText(page.phone);
    if (!RegexMatch::MobilePhone(phone)) {
        SetText(page.prompt, L"<c #e62c2c>请填写正确的手机号</c>");
        return;
    }
    // Disabled before the request goes out, so a second click cannot ask for another code.
    // OnCodeReply enables it again on a refusal, OnTimer when the countdown ends.
    Enable(page.send, false);
    HttpAction::GetInstance()->GetSmsCode(m_hWnd, WM_GET_SMS_REPLY, phone, page.pageValue);
    SetText(page.prompt, L"<c #e62c2c>请求验证码成功,请稍后在手机上查看验证码</c>");
}

void LoginWnd::CheckCode(const NumberPage& page) {
    const std::string phone = AnsiText(page.phone);
    const std::string code = AnsiText(page.code);
    if (!RegexMatch::MobilePhone(phone)) {
        SetText(page.prompt, L"<c #e62c2c>请填写正确的手机号</c>");
        return;
    }
    // Digits take one byte each: "1234" passes, "123" is stopped here and causes no request.
    if (code.size() != 4) {
        SetText(page.prompt, L"<c #e62c2c>验证码位数不正确</c>");
        return;
    }
    // Binding adds a number to an account that is already known, so its id goes along; an SMS
    // login has no user yet and sends an empty one.
    const std::string userId =
        page.pageValue == kFromBindPage ? User::GetInstance()->UserId() : std::string();
    HttpAction::GetInstance()->CheckSmsCode(m_hWnd, WM_CHECK_SMS_REPLY, phone, code, page.pageValue,
                                            userId);
    SetText(page.prompt, L"<c #e62c2c>正在验证中</c>");
}

// The page value sent with a request comes back in lParam, which is how a reply finds its page.
// Everything but kFromLoginPage maps to the bind page.
const LoginWnd::NumberPage& LoginWnd::PageOf(LPARAM pageValue) const {
    return pageValue == kFromLoginPage ? m_smsLogin : m_bind;
}

LRESULT LoginWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    // Never set to TRUE here, so the default handling follows for these messages too.
    handled = FALSE;
    switch (msg) {
        case WM_TIMER:
            OnTimer(wParam);
            break;
        case WM_WX_LOGIN_URL_REPLY:
            // The picture itself comes later, with WM_PACKAGE_SAVED. m_strGuid is the value that
            // the polls send to ask about this login.
            PullQrCode(m_hWnd, wParam, g_qrImages, m_strGuid);
            break;
        case WM_WX_POLL_REPLY:
            OnPollReply(wParam);
            break;
        case WM_CHECK_SMS_REPLY:
            OnCheckReply(wParam, lParam);
            break;
        case WM_GET_SMS_REPLY:
            OnCodeReply(wParam, lParam);
            break;
        case WM_PACKAGE_SAVED:
            OnQrCodeSaved(wParam, lParam);
            break;
        default:
            break;
    }
    return 0;
}

void LoginWnd::OnCodeReply(WPARAM reply, LPARAM pageValue) {
    Json::Value root;
    if (!ReplyField::Open(reply, root)) return;
    const NumberPage& page = PageOf(pageValue);
    const Json::Value& result = ReplyField::Member(root, "result");
    // Two levels are checked: success for the request as a whole, then status inside result. Both
    // must be set for the countdown to start; if either is not, the button is enabled again for
    // another try.
    if (!ReplyField::Flag(root, "success")) {
        SetText(page.prompt, L"<c #e62c2c>获取验证码失败</c>");
        Enable(page.send, true);
        return;
    }
    if (ReplyField::Flag(result, "status")) {
        StartTimer(page.timer, 1000);
        return;
    }
    // The server's own wording is preferred; the fixed text stands in when there is none.
    const std::wstring error = ReplyField::WideText(result, "error_msg");
    SetText(page.prompt, error.empty() ? L"验证验证码失败" : error.c_str());
    Enable(page.send, true);
}

void LoginWnd::OnCheckReply(WPARAM reply, LPARAM pageValue) {
    std::wstring error;  // not shown by this window
    // Any result other than the two tested below leaves the window as it is.
    const CheckResult result = ReadCheckReply(reply, error);
    if (result == CheckResult::SignedIn)
        Close(0);
    else if (result == CheckResult::Refused)
        SetText(PageOf(pageValue).prompt, L"<c #e62c2c>验证验证码失败</c>");
}

void LoginWnd::OnPollReply(WPARAM reply) {
    const PollResult result = ReadPollReply(reply);
    if (result == PollResult::Failed)
        ShowQrFailure(L"<c #e62c2c>轮询登陆状态出错,请重新获取二维码。</c>");
    // A failed poll has shown its message by now and leaves here. So does a result that settles
    // nothing, in which case the timer keeps running and polls again.
    if (result != PollResult::SignedIn && result != PollResult::MustBindPhone) return;
    // Both remaining results end the QR phase, so the countdown must not expire or poll behind the
    // bind page.
    win::KillTimer(m_hWnd, kQrTimer);
    if (result == PollResult::SignedIn) {
        Close(0);
        return;
    }
    if (m_lpTab) m_lpTab->SelectItem(kBindPage);
    // From now on the first tab option opens the bind page and the close button asks before it
    // closes.
    m_bBindPending = true;
    SetText(m_bind.prompt, L"<c #e62c2c>您当前账号未绑定手机号，请绑定。</c>");
}

void LoginWnd::OnQrCodeSaved(WPARAM path, LPARAM type) {
    if (type != PackageType::LoginQrCode || !path) return;
    const std::wstring& picture = m_qrPicture.Replace(path);
    // DuiLib reads the picture's path from the quoted file='...' form of the image attribute.
    if (m_lpQrImage) m_lpQrImage->SetAttribute(L"bkimage", (L"file='" + picture + L"'").c_str());
    SetText(m_lpQrPrompt, L"<c #e62c2c>请扫码登陆。</c>");
    // The countdown begins when the picture is set, so the time spent fetching it is not taken
    // from the seconds shown.
    StartTimer(kQrTimer, 1000);
}

void LoginWnd::OnTimer(UINT_PTR id) {
    if (id == kQrTimer) {
        // The counter drops before it is shown: at 2 this tick displays 1 second left, and the
        // next one reaches 0 and reports the code as expired.
        if (--m_nQrSeconds <= 0) {
            ShowQrFailure(L"<c #e62c2c>二维码已过期</c>");
            return;
        }
        CDuiString prompt;
        prompt.Format(L"请微信扫码登陆，二维码有效期还剩<c #e62c2c>%d秒</c>。", m_nQrSeconds);
        SetText(m_lpQrPrompt, prompt);
        if (m_lpRefresh) m_lpRefresh->SetVisible(false);
        if (m_lpQrImage) m_lpQrImage->SetForeColor(kNoVeil);
        // The toggle flips on each one-second tick, so a poll goes out on every other one. It is
        // not reset for a new code, so the first poll may fall on the first or the second tick.
        if (g_pollToggle)
            HttpAction::GetInstance()->PollWxLogin(m_hWnd, WM_WX_POLL_REPLY, m_strGuid);
        g_pollToggle = !g_pollToggle;
        return;
    }
    if (id != kSmsLoginTimer && id != kBindTimer) return;
    const NumberPage& page = id == kSmsLoginTimer ? m_smsLogin : m_bind;
    // The page is const, but its counter is reached through a pointer and can still change. From 2
    // the button shows 重新发送(1); the next tick gives 0, stops this timer and turns the button back
    // into an enabled link.
    if (--*page.seconds > 0) {
        Enable(page.send, false);
        CDuiString text;
        text.Format(L"<c #9d9d9d>重新发送(%d)</c>", *page.seconds);
        SetText(page.send, text);
        return;
    }
    win::KillTimer(m_hWnd, id);
    Enable(page.send, true);
    SetText(page.send, L"<a><c #2a5acd>重新发送</c></a>");
}
