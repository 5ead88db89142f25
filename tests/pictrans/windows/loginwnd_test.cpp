// The older sign-in window against the local server: its checks of the
// typed number and code, its reactions to the code request, the QR code
// with a binding that the account needs, and its three results. The window
// deletes itself, so every test makes it with new and touches it only
// while it runs.
#include <QPointer>
#include <QWidget>

#include "accountwindowtest.h"
#include "pictrans/windows/loginwnd.h"

using namespace DuiLib;

class LoginWndTest : public AccountWindowTest {
protected:
    // Runs a new window modally; `act` gets it once it shows.
    UINT Run(const std::function<void(LoginWnd&)>& act) {
        auto* window = new LoginWnd;
        EXPECT_NE(window->Create(nullptr, L"LoginWnd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW),
                  nullptr);
        host = window->GetHostWidget();
        uitest::OnNextModal([this, window, act](QWidget*) {
            act(*window);
            if (!Gone()) window->Close(~0u);
        });
        return window->ShowModal();
    }
    // The window has closed and deleted itself.
    bool Gone() const { return host.isNull(); }
    static void Press(LoginWnd& w, const wchar_t* name) {
        uitest::ProcessEvents();
        uitest::Click(w, name);
        uitest::ProcessEvents();
    }
    static void SetText(LoginWnd& w, const wchar_t* name, const wchar_t* text) {
        uitest::Find(w, name)->SetText(text);
    }
    static int Page(LoginWnd& w) {
        return static_cast<CTabLayoutUI*>(uitest::Find(w, L"logwaytab"))->GetCurSel();
    }
    // Answered after a moment: the network thread starts a request at once,
    // and the window's wait for the answer must still be there to see.
    void ReplyAfterAMoment(const std::string& type, const std::string& body) {
        LocalApiServer::Reply reply = LocalApiServer::Reply::Json(body);
        reply.delay = std::chrono::milliseconds(300);
        server.SetReply("Sms", type, reply);
    }
    void ReplyToCodeRequest(const std::string& body) { ReplyAfterAMoment("getMsm", body); }

    QPointer<QWidget> host;
};

TEST_F(LoginWndTest, TheSmsPageChecksWhatIsTypedAndSignsIn) {
    // The sign-in closes the window: its answer comes once the wait shows.
    ReplyAfterAMoment("checkCode",
                      R"({"success":true,"result":{"status":true,"user_id":"40004","open_key":"K5"}})");
    const UINT result = Run([&](LoginWnd& w) {
        Press(w, L"tabopt2");
        ASSERT_EQ(Page(w), 2);
        EXPECT_EQ(uitest::Find(w, L"tabopt2")->GetBorderColor(), 0xFF18AFF0u);
        struct Case {
            const wchar_t* phone;
            const wchar_t* code;
            const wchar_t* prompt;
        } cases[] = {
            {L"", L"1234", L"<c #e62c2c>请填写正确的手机号</c>"},
            {L"1380013800a", L"1234", L"<c #e62c2c>请填写正确的手机号</c>"},
            {L"13800138000", L"123", L"<c #e62c2c>验证码位数不正确</c>"},
            {L"13800138000", L"一二", L"<c #e62c2c>验证码位数不正确</c>"},
        };
        for (const Case& c : cases) {
            SetText(w, L"phonenumberedit2", c.phone);
            SetText(w, L"msgcodeedit2", c.code);
            Press(w, L"okbtn2");
            EXPECT_EQ(uitest::Find(w, L"smsloginpromptlbl")->GetText().str(), c.prompt)
                << win::ToUtf8(c.code);
        }
        SetText(w, L"msgcodeedit2", L"1234");
        Press(w, L"okbtn2");
        EXPECT_EQ(uitest::Find(w, L"smsloginpromptlbl")->GetText().str(),
                  L"<c #e62c2c>正在验证中</c>");
        uitest::RunUntil([&] { return Gone(); });
    });
    EXPECT_EQ(result, 0u);
    ASSERT_EQ(Sent("Sms", "checkCode").size(), 1u);
    EXPECT_EQ(Param(Sent("Sms", "checkCode")[0], "user_id"), "<none>");
    EXPECT_EQ(User::GetInstance()->UserId(), "40004");
}

TEST_F(LoginWndTest, TheCodeRequestsAnswer) {
    struct Case {
        const char* what;
        std::string reply;
        const wchar_t* prompt;
        bool counting;
    } cases[] = {
        {"sent", R"({"success":true,"result":{"status":true}})",
         L"<c #e62c2c>请求验证码成功,请稍后在手机上查看验证码</c>", true},
        {"refused with a reason",
         R"({"success":true,"result":{"status":false,"error_msg":"发送太频繁"}})", L"发送太频繁",
         false},
        {"refused", R"({"success":true,"result":{"status":false}})", L"验证验证码失败", false},
        {"failed", R"({"success":false})", L"<c #e62c2c>获取验证码失败</c>", false},
        {"a result of text", R"({"success":true,"result":"ok"})", L"验证验证码失败", false},
    };
    for (const Case& c : cases) {
        ReplyToCodeRequest(c.reply);
        const size_t before = Sent("Sms", "getMsm").size();
        Run([&](LoginWnd& w) {
            Press(w, L"tabopt2");
            SetText(w, L"phonenumberedit2", L"13800138000");
            Press(w, L"sendmsgcodebtn2");
            CControlUI* send = uitest::Find(w, L"sendmsgcodebtn2");
            EXPECT_FALSE(send->IsEnabled()) << c.what;
            ASSERT_TRUE(WaitForSent("Sms", "getMsm", before + 1));
            ASSERT_TRUE(uitest::RunUntil([&] {
                return uitest::Find(w, L"smsloginpromptlbl")->GetText().str() == c.prompt &&
                       (c.counting || send->IsEnabled());
            })) << c.what;
            if (!c.counting) return;
            EXPECT_EQ(Param(Sent("Sms", "getMsm").back(), "phone"), "13800138000");
            // The countdown starts with the server's answer: its first tick.
            ASSERT_TRUE(uitest::RunUntil(
                [&] { return send->GetText().str() == L"<c #9d9d9d>重新发送(59)</c>"; }));
            for (int i = 0; i < 58; ++i) w.SendMessage(WM_TIMER, 1, 0);
            EXPECT_FALSE(send->IsEnabled());
            w.SendMessage(WM_TIMER, 1, 0);
            EXPECT_TRUE(send->IsEnabled());
            EXPECT_EQ(send->GetText().str(), L"<a><c #2a5acd>重新发送</c></a>");
        });
    }
}

TEST_F(LoginWndTest, AQrAccountWithoutAPhoneMustBindOrIsSignedOut) {
    User::GetInstance()->NeedBingPhone(true);
    server.SetReply(
        "WeChat", "Polling",
        LocalApiServer::Reply::Json(
            R"({"success":true,"result":{"status":"success","user_id":"50005","open_key":"K6"}})"));
    std::wstring asked;
    const UINT result = Run([&](LoginWnd& w) {
        ASSERT_TRUE(uitest::RunUntil([&] {
            return uitest::Find(w, L"qrcodepromptlbl")->GetText().str() ==
                   L"<c #e62c2c>请扫码登陆。</c>";
        }));
        w.SendMessage(WM_TIMER, 3, 0);
        w.SendMessage(WM_TIMER, 3, 0);
        ASSERT_TRUE(uitest::RunUntil([&] { return Page(w) == 1; }));
        EXPECT_EQ(uitest::Find(w, L"bindphonepromptlbl")->GetText().str(),
                  L"<c #e62c2c>您当前账号未绑定手机号，请绑定。</c>");
        // The QR option leads back to the binding page now.
        Press(w, L"tabopt2");
        Press(w, L"tabopt1");
        EXPECT_EQ(Page(w), 1);
        // OK goes on binding; the other answer leaves with 2.
        AnswerBox(L"leftbtn", &asked);
        Press(w, L"closebtn");
        EXPECT_EQ(asked, L"微信登陆如果不绑定手机号无法登陆,继续绑定");
        ASSERT_FALSE(Gone());
        AnswerBox(L"rightbtn");
        Press(w, L"closebtn");
    });
    EXPECT_EQ(result, 2u);
    EXPECT_EQ(User::GetInstance()->UserId(), "50005");
}

TEST_F(LoginWndTest, TheQrCodeExpiresAndIsRefreshed) {
    server.SetReply(
        "WeChat", "Polling",
        LocalApiServer::Reply::Json(R"({"success":true,"result":{"status":"waiting"}})"));
    const UINT result = Run([&](LoginWnd& w) {
        ASSERT_TRUE(uitest::RunUntil([&] {
            return uitest::Find(w, L"qrcodepromptlbl")->GetText().str() ==
                   L"<c #e62c2c>请扫码登陆。</c>";
        }));
        w.SendMessage(WM_TIMER, 3, 0);
        EXPECT_EQ(uitest::Find(w, L"qrcodepromptlbl")->GetText().str(),
                  L"请微信扫码登陆，二维码有效期还剩<c #e62c2c>59秒</c>。");
        for (int i = 0; i < 59; ++i) w.SendMessage(WM_TIMER, 3, 0);
        EXPECT_EQ(uitest::Find(w, L"qrcodepromptlbl")->GetText().str(),
                  L"<c #e62c2c>二维码已过期</c>");
        EXPECT_EQ(uitest::Find(w, L"qrcodepngCon")->GetForeColor(), 0x33939393u);
        Press(w, L"refreshbtn");
        EXPECT_FALSE(uitest::Find(w, L"refreshbtn")->IsVisible());
        EXPECT_TRUE(WaitForSent("WeChat", "GetCode", 2));
        ASSERT_TRUE(uitest::RunUntil([&] {
            return uitest::Find(w, L"qrcodepromptlbl")->GetText().str() ==
                   L"<c #e62c2c>请扫码登陆。</c>";
        }));
        // Closed by the window manager with no binding pending: as its
        // close button.
        w.GetHostWidget()->close();
    });
    EXPECT_EQ(result, 1u);
    // The window took its QR pictures with it.
    uitest::ProcessEvents(300);
    EXPECT_TRUE(Downloads().empty());
}
