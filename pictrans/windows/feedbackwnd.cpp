/*
 * Collects an opinion and a way to reach its author in a modal window that owns itself, and passes
 * both to HttpAction. Clicks come through the base Notify to OnClick, which picks one of two
 * submit methods. Each of these converts its fields to UTF-8, tests them in order and returns at
 * the first failure with the window still open, so the user can correct the entry and submit
 * again.
 */
#include "pictrans/windows/feedbackwnd.h"

#include <string>

#include "keystone/httpaction.h"
#include "keystone/regexmatch.h"
#include "keystone/user.h"
#include "keystone/utf8.h"
#include "pictrans/windows/apptheme.h"
#include "pictrans/windows/msgmessagebox.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

namespace {

// The most bytes of UTF-8 that each field may carry: what the server's
// form has always taken.
constexpr size_t kMaxCheckedBytes = 499;   // e-mail address, mobile number
constexpr size_t kMaxMailFormText = 499;   // the text of the e-mail form
constexpr size_t kMaxContactBytes = 99;    // the contact of the contact form
constexpr size_t kMaxContactFormText = 1999;

constexpr const wchar_t* kTextTooLong = L"反馈意见太长了，请精简后再提交";

// The size limits are compared with this result and therefore count bytes, not characters: common
// Chinese characters take three bytes each, so 499 bytes hold 166 of them. The control must not be
// null.
std::string TextOf(CControlUI* control) { return Utf8::Utf16ToUtf8(control->GetText().str()); }

// The server's key for the kind of contact that the user chose.
std::string ContactKey(const CDuiString& kind) {
    if (kind.CompareNoCase(L"电话") == 0) return "phone";
    if (kind.CompareNoCase(L"微信") == 0) return "weixin";
    // Any other choice, an empty one included, counts as QQ.
    return "qq";
}

}  // namespace

FeedbackWnd::FeedbackWnd() = default;

FeedbackWnd::~FeedbackWnd() = default;

UINT FeedbackWnd::Open() {
    auto* form = new FeedbackWnd;
    if (!form->Create(nullptr, L"", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST | WS_EX_TOOLWINDOW)) {
        delete form;  // a window that was never made gets no final message
        return IDCANCEL;
    }
    form->CenterWindow();
    // OnFinalMessage deletes the form once its window is destroyed, so the pointer must not be
    // used after this call; the result is all that remains.
    return form->ShowModal();
}

// The base handler runs first because no member may be touched after the delete. This works only
// for objects made with new, which the private destructor enforces: a FeedbackWnd on the stack
// does not compile outside the class.
void FeedbackWnd::OnFinalMessage(HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    delete this;
}

void FeedbackWnd::InitWindow() {
    WindowImplBase::InitWindow();
    AppTheme::Instance().StyleFeedbackWnd(&m_PaintManager);
}

LRESULT FeedbackWnd::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

void FeedbackWnd::Notify(TNotifyUI& msg) { WindowImplBase::Notify(msg); }

void FeedbackWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"closebtn") == 0) Close(1);
    else if (name.CompareNoCase(L"submitbtnssss") == 0) SubmitMailForm();
    else if (name.CompareNoCase(L"fbsubmitbtn") == 0) SubmitContactForm();
}

void FeedbackWnd::Tell(LPCTSTR text) {
    MsgMessageBox box(m_hWnd, text, L"", 1);
    box.ShowModal();
}

void FeedbackWnd::SubmitMailForm() {
    CControlUI* mailEdit = m_PaintManager.FindControl(L"fbrcdemail");
    CControlUI* phoneEdit = m_PaintManager.FindControl(L"fbrcdphone");
    CControlUI* textEdit = m_PaintManager.FindControl(L"fbrcdcontact");
    // A skin that lacks one of these controls makes the button do nothing.
    if (!mailEdit || !phoneEdit || !textEdit) return;
    const std::string mail = TextOf(mailEdit);
    const std::string phone = TextOf(phoneEdit);
    const std::string text = TextOf(textEdit);
    // The size is tested before the pattern, so an over-long address never reaches the matcher and
    // gets the same message as a malformed one.
    if (mail.size() > kMaxCheckedBytes || !RegexMatch::Email(mail)) return Tell(L"请输入正确的邮件地址格式");
    if (phone.size() > kMaxCheckedBytes || !RegexMatch::MobilePhone(phone)) return Tell(L"请输入正常的电话号码格式");
    if (text.empty()) return Tell(L"请输入反馈意见");
    if (text.size() > kMaxMailFormText) return Tell(kTextTooLong);
    // The address is checked but not sent: the server's form has no field
    // for it.
    HttpAction::GetInstance()->Feedback("phone", phone, text, User::GetInstance()->UserId());
    Close(0);
}

void FeedbackWnd::SubmitContactForm() {
    CControlUI* contactEdit = m_PaintManager.FindControl(L"fbedtphone");
    CControlUI* kindCombo = m_PaintManager.FindControl(L"fbcmbphone");
    CControlUI* textEdit = m_PaintManager.FindControl(L"fbredtcontact");
    if (!contactEdit || !kindCombo || !textEdit) return;
    const std::string key = ContactKey(kindCombo->GetText());
    // The contact may be a phone number, a WeChat name or a QQ number, so no pattern is applied;
    // it has to be 1 to 99 bytes long.
    const std::string contact = TextOf(contactEdit);
    if (contact.empty()) {
        win::MessageBoxW(m_hWnd, L"请输入联系方式", nullptr, MB_OK);
        return;
    }
    if (contact.size() > kMaxContactBytes) return Tell(L"联系方式太长了，请检查后重新输入");
    const std::string text = TextOf(textEdit);
    if (text.size() > kMaxContactFormText) return Tell(kTextTooLong);
    HttpAction::GetInstance()->Feedback(key, contact, text, User::GetInstance()->UserId());
    Close(0);
}
