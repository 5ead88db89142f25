// The sign-in window against the local server: the QR code with its
// countdown and polls, the texted code with its resend wait, the binding of
// a number, the page switch, and replies of every wrong shape.
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <set>

#include "accountwindowtest.h"
#include "pictrans/windows/newloginwnd.h"
#include "pictrans/windows/windowids.h"

using namespace DuiLib;

namespace {

// The clock of the waits between code requests; each test starts well past
// the requests of the one before.
uint64_t g_now = 1000000;
// The window takes its clock as a plain function, so the time is kept in a global that a test
// moves by adding milliseconds.
uint64_t Now() { return g_now; }

}  // namespace

// The tests play both the server and the clock. Replies are set before the window asks for them,
// time passes through timer messages and g_now, and the outcome is read from the controls, the
// User singleton and the requests the server received. Page 0 is the sign-in by texted code, page
// 1 the QR code and page 2 the binding of a number.
class NewLoginTest : public AccountWindowTest {
protected:
    void SetUp() override {
        AccountWindowTest::SetUp();
        // The wait between code requests outlasts a window, so without this hour the first request
        // of a test could be held back by the last one of the test before.
        g_now += 3600000;
        SetLoginClockForTests(Now);
    }
    void TearDown() override {
        // The test clock is taken out first, so nothing after this test goes on reading g_now.
        SetLoginClockForTests(nullptr);
        AccountWindowTest::TearDown();
    }
    void Open() {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(login.Create(nullptr, L"dd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW), nullptr);
        // The window is shown without taking the focus and without blocking. A test that needs the
        // closing result starts the modal run later through Run.
        login.ShowWindow(true, false);
    }
    // The test is the window's clock: its own one-second timers (3 the QR
    // code's, 4 and 5 the send buttons') are stopped once they have
    // started, so that the slow steps of a loaded machine add no ticks.
    void StopOwnTimers() {
        // A timer started after this call, such as a send button's after its press, is not
        // affected by it. That is why Tick repeats the call each time.
        for (UINT_PTR timer : {3, 4, 5}) win::KillTimer(login.GetHWND(), timer);
    }
    void Tick(UINT_PTR timer, int times = 1) {
        StopOwnTimers();
        // SendMessage returns once the tick has been handled, so a test can check the countdown
        // text straight away. Replies to requests that a tick sends still have to be waited for.
        for (int i = 0; i < times; ++i) login.SendMessage(WM_TIMER, timer, 0);
    }
    std::wstring Text(const wchar_t* name) { return TextOf(login, name); }
    CControlUI* Control(const wchar_t* name) { return uitest::Find(login, name); }
    int Page() { return static_cast<CTabLayoutUI*>(Control(L"lgnLayout"))->GetCurSel(); }
    void ShowPage(int page) {
        // The page is chosen directly, without the corner button and without an account. That lets
        // a test reach the binding page before anyone has signed in.
        static_cast<CTabLayoutUI*>(Control(L"lgnLayout"))->SelectItem(page);
        uitest::ProcessEvents();
    }
    // Runs the window modally; `act` runs once it shows.
    UINT Run(const std::function<void()>& act) {
        // The handler must be set first, because ShowModal returns only after the window has
        // closed. Its return value is the number the window was closed with: 0 for a sign-in, 1
        // and 2 for the ways of leaving tested below.
        uitest::OnNextModal([act](QWidget*) { act(); });
        return login.ShowModal();
    }
    // Waits until the QR code is on show, its countdown stopped.
    bool QrShown() {
        const bool shown =
            uitest::RunUntil([&] { return Text(L"lwlblqrcodeprompt") == L"请扫码登陆。"; });
        StopOwnTimers();
        return shown;
    }
    // A click on a control of the window as laid out now (a page just
    // shown, a button just made visible), and what follows it.
    void Press(const wchar_t* name) {
        uitest::ProcessEvents();
        uitest::Click(login, name);
        uitest::ProcessEvents();
    }
    void Type(const wchar_t* name, const QString& text) {
        uitest::ProcessEvents();
        uitest::Type(Control(name), text);
    }
    void Poll(const std::string& reply) {
        // This replaces the answer to later polls, so it has to be set before the tick that sends
        // the poll.
        server.SetReply("WeChat", "Polling", LocalApiServer::Reply::Json(reply));
    }

    // The object exists from the start, but its window only after Open. Tests that need a fresh
    // window for each case create their own.
    NewLoginWnd login;
};

TEST_F(NewLoginTest, TheQrCodeCountsDownPollsEverySecondTickAndExpires) {
    Poll(R"({"success":true,"result":{"status":"waiting"}})");
    Open();
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Text(L"lwlblqrcodeprompt"), L"正在获取二维码链接。");
    // The prompt changes only when the code has come back from the server, so the ticks must not
    // start earlier.
    ASSERT_TRUE(QrShown());
    // The picture lies in the private temporary folder.
    const std::wstring image = Control(L"lwctrlqrcodepng")->GetBkImage();
    EXPECT_NE(image.find(win::FromUtf8(Home().file("tmp/"))), std::wstring::npos)
        << win::ToUtf8(image);
    EXPECT_NE(image.find(L"_loginqrcode.png' source='0,0,430,430' dest='0,0,150,150'"),
              std::wstring::npos);
    // The code is valid for 60 seconds, so the first tick leaves 59 and puts the countdown in
    // place of the plain prompt.
    Tick(3);
    EXPECT_EQ(Text(L"lwlblqrcodeprompt"),
              L"请打开微信扫码登录，二维码有效期还剩<c #e62c2c>59秒</c>。");
    // With the tick above this makes ten, and a poll goes out on every second one, hence five.
    Tick(3, 9);
    ASSERT_TRUE(WaitForSent("WeChat", "Polling", 5));
    // Waiting for the fifth poll alone would not notice a sixth; this gives it time to arrive.
    uitest::ProcessEvents(200);
    EXPECT_EQ(Sent("WeChat", "Polling").size(), 5u);
    EXPECT_EQ(Param(Sent("WeChat", "Polling")[0], "guid"), "guid-10001");
    // A status that is neither fail nor success goes on waiting.
    EXPECT_FALSE(Control(L"lwbtnqrcoderefresh")->IsVisible());
    // Ten ticks and these 49 make 59, the last second in which the code is valid.
    Tick(3, 49);
    EXPECT_EQ(Text(L"lwlblqrcodeprompt"),
              L"请打开微信扫码登录，二维码有效期还剩<c #e62c2c>1秒</c>。");
    // The high byte is the opacity. At 00 the grey over the picture is invisible; on expiry it
    // becomes 33, which greys out the code.
    EXPECT_EQ(Control(L"lwctrlqrcodepng")->GetForeColor(), 0x00939393u);
    Tick(3);
    EXPECT_EQ(Text(L"lwlblqrcodeprompt"), L"二维码已过期");
    EXPECT_TRUE(Control(L"lwbtnqrcoderefresh")->IsVisible());
    EXPECT_EQ(Control(L"lwctrlqrcodepng")->GetForeColor(), 0x33939393u);
    // A refresh fetches a new code under the next name and removes the old.
    const std::string oldName = win::ToUtf8(image.substr(6, image.find(L'\'', 6) - 6));
    // The old file is checked before the refresh as well, so that its absence afterwards means it
    // was removed.
    EXPECT_TRUE(std::filesystem::exists(oldName));
    Press(L"lwbtnqrcoderefresh");
    // The grey goes and the prompt changes with the press itself, before the new code has arrived.
    EXPECT_EQ(Control(L"lwctrlqrcodepng")->GetForeColor(), 0x00939393u);
    EXPECT_EQ(Text(L"lwlblqrcodeprompt"), L"正在获取二维码链接。");
    ASSERT_TRUE(QrShown());
    EXPECT_NE(Control(L"lwctrlqrcodepng")->GetBkImage(), image);
    EXPECT_FALSE(std::filesystem::exists(oldName));
    // The new code starts with its own full minute, so one tick leaves 59 again.
    Tick(3);
    EXPECT_EQ(Text(L"lwlblqrcodeprompt"),
              L"请打开微信扫码登录，二维码有效期还剩<c #e62c2c>59秒</c>。");
    EXPECT_EQ(Sent("WeChat", "GetCode").size(), 2u);
    // A short modal run closes the window for good, so none is left open when the fixture is taken
    // down.
    uitest::OnNextModal([&](QWidget*) { login.Close(1); });
    login.ShowModal();
}

// The replies are read by their JSON types. A success flag must be a real true, and "true" as text
// is a failure. A user id may be text or a whole number, so 10001 becomes "10001" while 10001.5 is
// refused. A result of the wrong kind or a reply that is not JSON changes nothing, and the waiting
// goes on.
TEST_F(NewLoginTest, QrPollResults) {
    struct Case {
        const char* what;
        std::string reply;
        // Says whether an account has to have a phone number before it may sign in.
        bool needBinding;
        UINT result;  // ~0: the window stays open
        const wchar_t* prompt;
    } cases[] = {
        {"signed in",
         R"({"success":true,"result":{"status":"success","user_id":"10001","open_key":"K1","phone":"13800138000"}})",
         true, 0, nullptr},
        {"no phone, none needed",
         R"({"success":true,"result":{"status":"success","user_id":"10001","open_key":"K1"}})",
         false, 0, nullptr},
        {"an empty phone is a phone",
         R"({"success":true,"result":{"status":"success","user_id":"10001","open_key":"K1","phone":""}})",
         true, 0, nullptr},
        {"failed", R"({"success":true,"result":{"status":"fail"}})", false, ~0u,
         L"轮询登陆状态出错,请重新获取二维码。"},
        {"refused", R"({"success":false})", false, ~0u, L"轮询登陆状态出错,请重新获取二维码。"},
        {"success as text", R"({"success":"true","result":{"status":"success","user_id":"10001"}})",
         false, ~0u, L"轮询登陆状态出错,请重新获取二维码。"},
        {"a user id that is a whole number",
         R"({"success":true,"result":{"status":"success","user_id":10001,"open_key":"K1"}})", false,
         0, nullptr},
        {"a user id that is no whole number",
         R"({"success":true,"result":{"status":"success","user_id":10001.5}})", false, ~0u,
         L"轮询登陆状态出错,请重新获取二维码。"},
        {"a result that is text", R"({"success":true,"result":"success"})", false, ~0u, nullptr},
        {"not JSON", R"(<html>busy</html>)", false, ~0u, nullptr},
    };
    for (const Case& c : cases) {
        // The user is a singleton, so a sign-in from one case would still be there in the next and
        // hide a failure.
        User::GetInstance()->Logout();
        User::GetInstance()->NeedBingPhone(c.needBinding);
        Poll(c.reply);
        // A successful case closes its window, so each case gets a new one.
        NewLoginWnd window;
        ASSERT_NE(window.Create(nullptr, L"dd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW), nullptr);
        std::wstring prompt;
        uitest::OnNextModal([&](QWidget*) {
            ASSERT_TRUE(uitest::RunUntil(
                [&] { return TextOf(window, L"lwlblqrcodeprompt") == L"请扫码登陆。"; }));
            // The server keeps the requests of earlier cases, so the wait below is for one more
            // than there are now.
            const size_t polls = Sent("WeChat", "Polling").size();
            // Two ticks are needed because the first only counts down and the second sends the
            // poll.
            window.SendMessage(WM_TIMER, 3, 0);
            window.SendMessage(WM_TIMER, 3, 0);
            ASSERT_TRUE(WaitForSent("WeChat", "Polling", polls + 1));
            // What the reply does: the window closes, or its prompt says so;
            // a reply that changes nothing gets a short while.
            if (c.result == 0)
                uitest::RunUntil([&] { return !window.GetHWND(); });
            else if (c.prompt)
                uitest::RunUntil([&] { return TextOf(window, L"lwlblqrcodeprompt") == c.prompt; });
            else
                uitest::ProcessEvents(300);
            // The text is copied while the window still exists; one that has closed itself leaves
            // an empty string.
            prompt = window.GetHWND() ? TextOf(window, L"lwlblqrcodeprompt") : L"";
            // This ends the modal run with the table's mark for a window that stayed open. One
            // that signed in has already closed with 0.
            window.Close(~0u);
        });
        EXPECT_EQ(window.ShowModal(), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(User::GetInstance()->UserId(), "10001") << c.what;
            EXPECT_EQ(User::GetInstance()->Openkey(), "K1") << c.what;
        } else {
            // A reply that does not complete the sign-in must leave no trace of an account, even
            // if it carried a user id.
            EXPECT_TRUE(User::GetInstance()->IsUnlog()) << c.what;
            // Without a prompt in the table the countdown is still running. Its seconds can
            // differ, so only the beginning of the text is compared.
            if (c.prompt)
                EXPECT_EQ(prompt, c.prompt) << c.what;
            else
                EXPECT_EQ(prompt.rfind(L"请打开微信扫码登录", 0), 0u)
                    << c.what << " " << win::ToUtf8(prompt);
        }
    }
}

TEST_F(NewLoginTest, AQrAccountWithoutAPhoneBindsOne) {
    User::GetInstance()->NeedBingPhone(true);
    // A phone that is null counts as missing, whereas the empty text in the test before counts as
    // a phone.
    Poll(
        R"({"success":true,"result":{"status":"success","user_id":"20002","open_key":"K2","phone":null}})");
    // The binding returns K3 where the QR code gave K2, so the last check can tell whose key was
    // kept.
    server.SetReply(
        "Sms", "checkCode",
        LocalApiServer::Reply::Json(
            R"({"success":true,"result":{"status":true,"user_id":"20002","open_key":"K3"}})"));
    Open();
    const UINT result = Run([&] {
        ASSERT_TRUE(QrShown());
        // Two ticks send one poll, and its answer leads to the binding page instead of closing the
        // window.
        Tick(3, 2);
        ASSERT_TRUE(uitest::RunUntil([&] { return Page() == 2; }));
        EXPECT_EQ(Text(L"lgnwmlogin"), L"手机绑定");
        EXPECT_EQ(Text(L"lgnbindlblresult"), L"<c #e62c2c>您当前账号未绑定手机号，请绑定。</c>");
        // The account is stored before its number is bound, because the binding request has to
        // name it.
        EXPECT_EQ(User::GetInstance()->UserId(), "20002");
        Type(L"lgnbindrdtphonenumber", QStringLiteral("13900139000"));
        Press(L"lgnbindbtnsms");
        Type(L"lgnbindrdtcode", QStringLiteral("1234"));
        Press(L"lgnbindbtnlogin");
    });
    EXPECT_EQ(result, 0u);
    ASSERT_EQ(Sent("Sms", "getMsm").size(), 1u);
    EXPECT_EQ(Param(Sent("Sms", "getMsm")[0], "phone"), "13900139000");
    ASSERT_EQ(Sent("Sms", "checkCode").size(), 1u);
    // The check for a binding carries the user id from the QR sign-in. The sign-in by texted code
    // sends none.
    EXPECT_EQ(Param(Sent("Sms", "checkCode")[0], "user_id"), "20002");
    EXPECT_EQ(Param(Sent("Sms", "checkCode")[0], "code"), "1234");
    EXPECT_EQ(User::GetInstance()->Openkey(), "K3");
}

TEST_F(NewLoginTest, LeavingAPendingBindingAsksAndSignsOut) {
    User::GetInstance()->NeedBingPhone(true);
    Poll(R"({"success":true,"result":{"status":"success","user_id":"20002","open_key":"K2"}})");
    Open();
    std::wstring asked;
    const UINT result = Run([&] {
        ASSERT_TRUE(QrShown());
        Tick(3, 2);
        ASSERT_TRUE(uitest::RunUntil([&] { return Page() == 2; }));
        // OK goes on binding; the other answer leaves.
        AnswerBox(L"leftbtn", &asked);
        // The answer is arranged just before, since close() does not return until the question has
        // been answered. After OK the window must still be there.
        login.GetHostWidget()->close();
        EXPECT_EQ(asked, L"微信登陆如果不绑定手机号无法登陆,继续绑定");
        EXPECT_NE(login.GetHWND(), nullptr);
        AnswerBox(L"rightbtn");
        // The window's own close button has to ask in the same way as the desktop's close above.
        Press(L"lgnbtnclose");
    });
    // Leaving an unfinished binding gives 2, so the caller can tell it from a sign-in (0) and from
    // closing during the wait for a code (1).
    EXPECT_EQ(result, 2u);
}

TEST_F(NewLoginTest, TheWindowManagerClosesAWindowThatWaitsForTheServer) {
    LocalApiServer::Reply slow =
        LocalApiServer::Reply::Json(R"({"success":true,"result":"x","guid":"g"})");
    // The reply is held back for a second, so the window closes while its request is still under
    // way.
    slow.delay = std::chrono::milliseconds(1000);
    server.SetReply("WeChat", "GetCode", slow);
    Open();
    EXPECT_EQ(Run([&] { login.GetHostWidget()->close(); }), 1u);
    // The late reply reaches no window.
    uitest::ProcessEvents(1500);
    // The wait of 1500 milliseconds is longer than the delay, so the reply has come by now. No
    // picture may have been saved for a window that no longer exists.
    EXPECT_TRUE(Downloads().empty());
}

TEST_F(NewLoginTest, SmsSignIn) {
    server.SetReply("Sms", "checkCode",
                    LocalApiServer::Reply::Json(
                        R"({"success":true,"result":{"status":false,"error_msg":"验证码错误"}})"));
    Open();
    // The window opens on the QR page, and the corner button leads from there to page 0.
    Press(L"lgnmwbtnlogo");
    ASSERT_EQ(Page(), 0);
    Type(L"lgnrdtphonenumber", QStringLiteral("13800138000"));
    Press(L"lgnbtngetsms");
    // The button is locked and shows the full 60 seconds with the press itself, without waiting
    // for the server's answer.
    EXPECT_FALSE(Control(L"lgnbtngetsms")->IsEnabled());
    EXPECT_EQ(Text(L"lgnbtngetsms"), L"重新发送(60秒)");
    EXPECT_EQ(Text(L"lgnlblresult"), L"<c #e62c2c>请求验证码成功,请稍后在手机上查看验证码</c>");
    ASSERT_TRUE(WaitForSent("Sms", "getMsm"));
    EXPECT_EQ(Param(Sent("Sms", "getMsm")[0], "phone"), "13800138000");
    // A wrong code shows the server's text on this page.
    Type(L"lgnrdtsmscode", QStringLiteral("1234"));
    Press(L"lgnbtnlogin");
    ASSERT_TRUE(uitest::RunUntil([&] { return Text(L"lgnlblresult") == L"验证码错误"; }));
    EXPECT_EQ(Param(Sent("Sms", "checkCode")[0], "user_id"), "<none>");
    // The right one signs in; Enter on this page is the sign-in button.
    server.SetReply(
        "Sms", "checkCode",
        LocalApiServer::Reply::Json(
            R"({"success":true,"result":{"status":true,"user_id":"30003","open_key":"K4"}})"));
    // The successful check closes the window, so it needs a modal run to deliver its result. The
    // number and the code typed before are still in their fields, which is why Enter alone is
    // enough.
    const UINT result = Run([&] {
        QTest::keyClick(static_cast<CEditUI*>(Control(L"lgnrdtsmscode"))->GetEdit(),
                        Qt::Key_Return);
    });
    EXPECT_EQ(result, 0u);
    // One request is from the wrong code and one from the right one, so Enter has sent the form
    // just once.
    EXPECT_EQ(Sent("Sms", "checkCode").size(), 2u);
    EXPECT_EQ(User::GetInstance()->UserId(), "30003");
    EXPECT_EQ(User::GetInstance()->Openkey(), "K4");
}

TEST_F(NewLoginTest, TheSendButtonsCountDownApartAndWaitAMinute) {
    Open();
    ShowPage(0);
    Type(L"lgnrdtphonenumber", QStringLiteral("13800138000"));
    Press(L"lgnbtngetsms");
    // The first countdown is halted at once, so it still stands at 60 when the second button has
    // been pressed.
    StopOwnTimers();
    ShowPage(2);
    Type(L"lgnbindrdtphonenumber", QStringLiteral("13900139000"));
    Press(L"lgnbindbtnsms");
    // Both run at once, each a second a tick.
    Tick(4);
    // Timer 4 drives the button on page 0 and timer 5 the one on page 2, so one tick of each takes
    // both from 60 to 59.
    Tick(5);
    EXPECT_EQ(Text(L"lgnbtngetsms"), L"重新发送(59秒)");
    EXPECT_EQ(Text(L"lgnbindbtnsms"), L"重新发送(59秒)");
    Tick(4, 59);
    EXPECT_EQ(Text(L"lgnbtngetsms"), L"重新发送(0秒)");
    // At 0 the button is still locked. It takes one tick more, the 61st, to free it.
    EXPECT_FALSE(Control(L"lgnbtngetsms")->IsEnabled());
    Tick(4);
    EXPECT_EQ(Text(L"lgnbtngetsms"), L"重新发送");
    EXPECT_TRUE(Control(L"lgnbtngetsms")->IsEnabled());
    // The ticks of timer 4 must not move the other button, which still stands where its own single
    // tick left it.
    EXPECT_EQ(Text(L"lgnbindbtnsms"), L"重新发送(59秒)");
    ASSERT_TRUE(WaitForSent("Sms", "getMsm", 2));
    // Within a minute of the last request the enabled button does nothing,
    // here and in a sign-in window opened later.
    g_now += 59000;
    ShowPage(0);
    Press(L"lgnbtngetsms");
    // The time of the last request is kept outside the window, so a new window has to respect it
    // although its own button has not been used.
    NewLoginWnd second;
    ASSERT_NE(second.Create(nullptr, L"dd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW), nullptr);
    uitest::ProcessEvents();
    uitest::Click(second, L"lgnmwbtnlogo");
    uitest::ProcessEvents();
    uitest::Type(uitest::Find(second, L"lgnrdtphonenumber"), QStringLiteral("13800138000"));
    uitest::Click(second, L"lgnbtngetsms");
    // There is nothing to wait for when no request is expected, so events run for a while to let a
    // wrong one show up.
    uitest::ProcessEvents(300);
    EXPECT_EQ(Sent("Sms", "getMsm").size(), 2u);
    // A press that is held back starts no countdown either, so the button can be used as soon as
    // the minute is over.
    EXPECT_TRUE(uitest::Find(second, L"lgnbtngetsms")->IsEnabled());
    // With the 59000 above this makes 60000 milliseconds: exactly one minute is enough.
    g_now += 1000;
    uitest::Click(second, L"lgnbtngetsms");
    EXPECT_TRUE(WaitForSent("Sms", "getMsm", 3));
}

TEST_F(NewLoginTest, InputIsTestedOnlyForBeingThere) {
    Open();
    Press(L"lgnmwbtnlogo");
    std::wstring shown;
    // No number: a box, and the button stays free.
    AnswerBox(L"umbbtnok", &shown);
    Press(L"lgnbtngetsms");
    EXPECT_EQ(shown, L"请输入手机号码");
    // No request was made, so the button must not start its wait and lock out the user.
    EXPECT_TRUE(Control(L"lgnbtngetsms")->IsEnabled());
    ShowPage(2);
    AnswerBox(L"umbbtnok", &shown);
    Press(L"lgnbindbtnsms");
    EXPECT_EQ(shown, L"请输入手机号码");
    ShowPage(0);
    // A code that is not four characters long is not sent.
    for (const char* code : {"", "123", "12345"}) {
        // The expected text is the same in each round, so one left from the round before would
        // hide a box that did not appear.
        shown.clear();
        // The fields are set directly, which replaces what the round before left in them.
        uitest::Find(login, L"lgnrdtphonenumber")->SetText(L"13800138000");
        uitest::Find(login, L"lgnrdtsmscode")->SetText(win::FromUtf8(code).c_str());
        AnswerBox(L"umbbtnok", &shown);
        Press(L"lgnbtnlogin");
        EXPECT_EQ(shown, L"手机号码或校验码不正确") << code;
    }
    // Numbers with letters, blanks or a hundred digits go as typed (and
    // the server refuses them, so the window stays open).
    server.SetReply("Sms", "checkCode",
                    LocalApiServer::Reply::Json(
                        R"({"success":true,"result":{"status":false,"error_msg":"x"}})"));
    const std::string hundred(100, '9');
    for (const std::string& number : {std::string("138 0013 800a"), hundred}) {
        uitest::Find(login, L"lgnrdtphonenumber")->SetText(win::FromUtf8(number).c_str());
        // Four characters are enough even with a letter among them; only the length is tested
        // here.
        uitest::Find(login, L"lgnrdtsmscode")->SetText(L"12a4");
        Press(L"lgnbtnlogin");
    }
    ASSERT_TRUE(WaitForSent("Sms", "checkCode", 2));
    // The transfers run side by side: they may arrive in either order.
    std::set<std::string> phones;
    for (const auto& sent : Sent("Sms", "checkCode")) {
        // A set makes the comparison independent of the order in which the two requests arrived.
        phones.insert(Param(sent, "phone"));
        EXPECT_EQ(Param(sent, "code"), "12a4");
    }
    EXPECT_EQ(phones, (std::set<std::string>{"138 0013 800a", hundred}));
    // Enter on the QR page does nothing.
    Press(L"lgnmwbtnlogo");
    // The key goes to the window itself, since the QR page has no field in use. The count below
    // must stay at the two requests already sent.
    QTest::keyClick(login.GetHostWidget(), Qt::Key_Return);
    uitest::ProcessEvents(200);
    EXPECT_EQ(Sent("Sms", "checkCode").size(), 2u);
}

TEST_F(NewLoginTest, AFailedCheckShowsOnThePageThatSentIt) {
    struct Case {
        const char* what;
        std::string reply;
        const wchar_t* shown;
    } cases[] = {
        {"the server's text",
         R"({"success":true,"result":{"status":false,"error_msg":"验证码已过期"}})",
         L"验证码已过期"},
        {"no text", R"({"success":false})", L"验证验证码失败"},
        {"status as text", R"({"success":true,"result":{"status":"true","user_id":"1"}})",
         L"验证验证码失败"},
        {"no user id", R"({"success":true,"result":{"status":true}})", L"验证验证码失败"},
        {"a result that is a list", R"({"success":true,"result":[1,2]})", L"验证验证码失败"},
    };
    Open();
    // The binding page is opened directly, so each failure has to show up there, although the same
    // kind of check serves page 0.
    ShowPage(2);
    for (const Case& c : cases) {
        server.SetReply("Sms", "checkCode", LocalApiServer::Reply::Json(c.reply));
        // Four of the five cases expect the same text. Without clearing the label the wait would
        // succeed at once on the text of the case before.
        uitest::Find(login, L"lgnbindlblresult")->SetText(L"");
        uitest::Find(login, L"lgnbindrdtphonenumber")->SetText(L"13800138000");
        uitest::Find(login, L"lgnbindrdtcode")->SetText(L"1234");
        Press(L"lgnbindbtnlogin");
        EXPECT_TRUE(uitest::RunUntil([&] { return Text(L"lgnbindlblresult") == c.shown; }))
            << c.what;
        // The label of the sign-in page must stay empty, as the check was not sent from there.
        EXPECT_EQ(Text(L"lgnlblresult"), L"") << c.what;
    }
    // A status of "true" as text and a success without a user id are failures too, so none of the
    // five replies may sign anyone in.
    EXPECT_TRUE(User::GetInstance()->IsUnlog());
}

TEST_F(NewLoginTest, TheCornerButtonSwitchesPages) {
    Open();
    // The steps depend on their order: the first goes from page 1 to 0, and the second starts
    // there and goes back.
    struct Step {
        int from, to;
        const wchar_t* title;
        const wchar_t* image;
    } steps[] = {
        {1, 0, L"手机登录", L"file='img/loginmwweichat-n.png'"},
        {0, 1, L"微信登录", L"file='img/loginmwphone-n.png'"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Page(), s.from);
        Press(L"lgnmwbtnlogo");
        EXPECT_EQ(Page(), s.to);
        EXPECT_EQ(Text(L"lgnwmlogin"), s.title);
        EXPECT_EQ(std::wstring(static_cast<CButtonUI*>(Control(L"lgnmwbtnlogo"))->GetNormalImage()),
                  s.image);
    }
    ShowPage(2);
    Press(L"lgnmwbtnlogo");
    // From the binding page the button leads to the QR page, not to page 0.
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Text(L"lgnwmlogin"), L"绑定手机");
}

TEST_F(NewLoginTest, QrCodesAreNumberedAcrossWindowsAndRemovedWithThem) {
    Open();
    ASSERT_TRUE(QrShown());
    const std::wstring first = Control(L"lwctrlqrcodepng")->GetBkImage();
    // The path is cut out between the quotes, after the six characters of file='.
    const std::string firstFile = win::ToUtf8(first.substr(6, first.find(L'\'', 6) - 6));
    {
        // The second window lives only in this block, while the first stays open with its picture
        // on disk.
        NewLoginWnd second;
        ASSERT_NE(second.Create(nullptr, L"dd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW), nullptr);
        ASSERT_TRUE(uitest::RunUntil(
            [&] { return TextOf(second, L"lwlblqrcodeprompt") == L"请扫码登陆。"; }));
        const std::wstring image = uitest::Find(second, L"lwctrlqrcodepng")->GetBkImage();
        // Takes the number between the last slash and the fixed ending, so a path ending in
        // /3_loginqrcode.png gives 3. The length passed to substr is too long, which does no harm
        // because stoi stops at the first character that is not a digit.
        const auto number = [](const std::wstring& i) {
            const size_t end = i.find(L"_loginqrcode.png");
            return std::stoi(i.substr(i.rfind(L'/', end) + 1, end));
        };
        // The numbers are shared by the windows, so two open at the same time cannot write to the
        // same file.
        EXPECT_EQ(number(image), number(first) + 1);
        second.Close(1);
        // Closing finishes in the event loop, so it has to run before the files are counted.
        uitest::ProcessEvents();
    }
    // The second picture went with its window; the one left must be the first window's, which
    // still shows it.
    EXPECT_EQ(Downloads().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(firstFile));
}
