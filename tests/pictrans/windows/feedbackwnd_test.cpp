// The feedback form filled in and sent as a user does it, against the local
// stand-in for the maker's server, which records the exact requests.
#include <QLabel>
#include <QWidget>
#include <map>

#include "keystone/httpaction.h"
#include "keystone/systemutil.h"
#include "keystone/user.h"
#include "keystone/utf8.h"
#include "keystone/versioninfo.h"
#include "pictrans/windows/feedbackwnd.h"
#include "support/apiserver.h"
#include "support/isolatedhome.h"
#include "support/uitest.h"
#include "win/osrelease.h"
#include "win/text.h"

using DuiLib::CControlUI;
using DuiLib::CTabLayoutUI;
using DuiLib::WindowImplBase;

namespace {

// Drives the real form through its modal loop and checks both what ShowModal returns and what
// reaches the server. A test queues its user actions with OnNextModal before ShowModal, because
// that call blocks until those actions close the form. The result is 0 after an accepted submit
// and 1 when the form is closed without one. Sent and NothingSent then compare the server's record
// with m_seen, the count of requests already accounted for, so one test can run several forms
// against one server.
constexpr char kToken[] = "TOKEN0123456789A";

}  // namespace

class FeedbackTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_home = std::make_unique<IsolatedHome>();
        // The server is a member, so it is constructed before SetUp runs and its address is known
        // here.
        m_home->Set("PICTRANS_API_BASE", m_server.BaseAddress());
        m_home->Set("PICTRANS_API_TOKEN", kToken);
        HttpAction::GetInstance()->SoftType("44");
        // The user object is reached through GetInstance and outlives a test, so an id set by an
        // earlier test would otherwise turn up in later requests. With an empty id the request
        // carries user_id 0.
        User::GetInstance()->UserId("");
    }
    void TearDown() override {
        m_home.reset();
        UiTest::TearDown();
    }

    // Opens the form as the main window's menu does; on page 1 for the form
    // with the e-mail address.
    FeedbackWnd* Open(int page = 0) {
        // No test deletes the form or touches it once ShowModal has returned.
        auto* form = new FeedbackWnd;
        // EXPECT and not ASSERT, since ASSERT_NE can be used only in functions that return void.
        EXPECT_NE(form->Create(nullptr, L"", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST | WS_EX_TOOLWINDOW), nullptr);
        form->CenterWindow();
        static_cast<CTabLayoutUI*>(uitest::Find(*form, L"fbforms"))->SelectItem(page);
        return form;
    }
    // Replaces the contents of the edit: the field is emptied first, so that the typed text does
    // not join what was there.
    static void Type(FeedbackWnd* form, const wchar_t* edit, const std::string& utf8) {
        CControlUI* c = uitest::Find(*form, edit);
        c->SetText(L"");
        uitest::Type(c, QString::fromStdString(utf8));
    }
    // Notes the text of the next message box of the program, closes it and
    // then the form.
    static void NoteMessageAndClose(FeedbackWnd* form, std::wstring& text) {
        // Handlers are used up in the order they were queued, so this must be called after the
        // handler that submits the form and before ShowModal. The text is written through a
        // reference while the form runs, so the caller's string must live until ShowModal returns.
        uitest::OnNextModal([form, &text](QWidget* shown) {
            WindowImplBase* box = uitest::WindowOf(shown);
            ASSERT_NE(box, nullptr);
            text = uitest::Find(*box, L"msglbltext")->GetText().str();
            uitest::Click(*box, L"umbbtnok");
            // Lets the message box finish closing before the click goes to the form behind it.
            uitest::ProcessEvents(20);
            uitest::Click(*form, L"closebtn");
        });
    }
    // The target of the one request that the form sent.
    std::string Sent() {
        // The server counts requests from the start of the test, so the wait is for the total:
        // with two already seen, it waits for the third.
        EXPECT_TRUE(m_server.WaitForRequests(m_seen + 1));
        const auto requests = m_server.Requests();
        EXPECT_EQ(requests.size(), m_seen + 1);
        // Takes over the actual count, even if it was not the expected one, so that one surplus
        // request does not make the following cases fail too.
        m_seen = requests.size();
        return requests.empty() ? "" : requests.back().target;
    }
    // Whether the form sent nothing: a request asked for behind it arrives
    // alone.
    bool NothingSent() {
        // Silence cannot be waited for directly, so a config request serves as a marker. From
        // m_seen 0, a silent form leaves the total at 1 and the wait for a second request runs out
        // after 300 ms, giving true. Had the form sent something, the total would reach 2 and the
        // result would be false.
        HttpAction::GetInstance()->GetConfig();
        EXPECT_TRUE(m_server.WaitForRequests(m_seen + 1));
        const bool alone = !static_cast<bool>(
            m_server.WaitForRequests(m_seen + 2, std::chrono::milliseconds(300)));
        // The marker counts as seen, so the next check starts after it.
        m_seen = m_server.Requests().size();
        return alone;
    }

    // The target of the feedback request with these pairs.
    std::string FeedbackTarget(const std::string& key, const std::string& value, const std::string& content,
                               const std::string& userId) {
        // Version, MAC and system name come from the program's own functions, so the expected
        // target fits any machine. The tests therefore check that these values are sent, not that
        // they are right.
        std::wstring version;
        VersionInfo::GetInstance()->AsString(version);
        return LocalApiServer::IndexTarget({{"class", "System"},
                                            {"type", "Feedback"},
                                            {"key", key},
                                            {"value", value},
                                            {"content", content},
                                            {"user_id", userId},
                                            {"mac_id", GetMac()},
                                            {"ncryp", "1"},
                                            {"packagename", "unknown"},
                                            {"soft_type", "44"},
                                            {"token", kToken},
                                            {"version", Utf8::Utf16ToUtf8(version)},
                                            {"win_type", win::RunningSystemName()}});
    }

    std::unique_ptr<IsolatedHome> m_home;
    LocalApiServer m_server;
    // Requests already accounted for. It starts at 0 with a new server for each test, and both
    // Sent and NothingSent move it on.
    size_t m_seen = 0;
};

TEST_F(FeedbackTest, TheContactFormSendsTheKindTheContactAndTheTextAsUtf8) {
    const std::string text = "\xE5\x9B\xBE\xE7\x89\x87 a&b=c?d/e+f%";  // 图片 and what a query must escape
    struct Case {
        int kind;
        const char* key;
    } cases[] = {{0, "qq"}, {1, "phone"}, {2, "weixin"}};
    // The contact stays the same for the three kinds, so only the key of the request may change
    // with the chosen combo item.
    for (const Case& c : cases) {
        FeedbackWnd* form = Open();
        uitest::OnNextModal([&](QWidget*) {
            uitest::ChooseComboItem(uitest::Find(*form, L"fbcmbphone"), c.kind);
            Type(form, L"fbedtphone", "13800138000");
            Type(form, L"fbredtcontact", text);
            uitest::Click(*form, L"fbsubmitbtn");
        });
        EXPECT_EQ(form->ShowModal(), 0u) << c.key;
        EXPECT_EQ(Sent(), FeedbackTarget(c.key, "13800138000", text, "0"));
    }
}

TEST_F(FeedbackTest, TheSignedInUserIsNamed) {
    // The space makes the id, too, need escaping in the query.
    User::GetInstance()->UserId("u 77");
    FeedbackWnd* form = Open();
    uitest::OnNextModal([&](QWidget*) {
        // The combo box is left alone, so this also fixes the kind chosen by default: the request
        // below has the key qq.
        Type(form, L"fbedtphone", "wx_id");
        uitest::Click(*form, L"fbsubmitbtn");
    });
    EXPECT_EQ(form->ShowModal(), 0u);
    // An empty text goes as it is.
    EXPECT_EQ(Sent(), FeedbackTarget("qq", "wx_id", "", "u 77"));
}

TEST_F(FeedbackTest, AnEmptyContactIsAskedForAndNothingGoesOut) {
    FeedbackWnd* form = Open();
    std::wstring asked;
    // Two handlers are queued: the first submits the form, the second answers the box which that
    // click brings up.
    uitest::OnNextModal([&](QWidget*) {
        Type(form, L"fbredtcontact", "text");
        uitest::Click(*form, L"fbsubmitbtn");
    });
    uitest::OnNextModal([&](QWidget* box) {
        // This prompt is a Qt message box, found by Qt's label name, and not the program's own box
        // that NoteMessageAndClose reads.
        asked = box->findChild<QLabel*>("qt_msgbox_label")->text().toStdWString();
        EXPECT_TRUE(uitest::PressMessageBoxButton(box, "确定"));
        uitest::ProcessEvents(20);
        uitest::Click(*form, L"closebtn");
    });
    EXPECT_EQ(form->ShowModal(), 1u);
    EXPECT_EQ(asked, L"请输入联系方式");
    EXPECT_TRUE(NothingSent());
}

TEST_F(FeedbackTest, TextsLongerThanTheServerTakesAreRefusedWhole) {
    const std::string han = "\xE4\xB8\xAD";  // 中, three bytes
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::wstring contactTooLong = L"联系方式太长了，请检查后重新输入";
    const std::wstring textTooLong = L"反馈意见太长了，请精简后再提交";
    // The limits count UTF-8 bytes, not characters. For the contact, 33 Han characters make 99
    // bytes and pass, while 34 make 102 and are refused, as are 100 ASCII digits. For the text,
    // 666 characters and one letter make 1999 bytes and pass, while 667 make 2001 and are refused.
    struct Case {
        const char* what;
        std::string contact;
        std::string text;
        std::wstring message;  // empty: sent
    } cases[] = {
        {"99 bytes of contact", times(han, 33), "x", L""},
        {"102 bytes of contact", times(han, 34), "x", contactTooLong},
        {"100 ASCII bytes of contact", std::string(100, '1'), "x", contactTooLong},
        {"1999 bytes of text", "q", times(han, 666) + "a", L""},
        {"2001 bytes of text", "q", times(han, 667), textTooLong},
    };
    for (const Case& c : cases) {
        FeedbackWnd* form = Open();
        std::wstring message;
        uitest::OnNextModal([&](QWidget*) {
            uitest::Find(*form, L"fbedtphone")->SetText(win::FromUtf8(c.contact).c_str());
            uitest::Find(*form, L"fbredtcontact")->SetText(win::FromUtf8(c.text).c_str());
            uitest::Click(*form, L"fbsubmitbtn");
        });
        // Queued only where a box is expected: with a case that is sent, the handler would stay
        // behind and seize the next form.
        if (!c.message.empty()) NoteMessageAndClose(form, message);
        EXPECT_EQ(form->ShowModal(), c.message.empty() ? 0u : 1u) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        if (c.message.empty()) EXPECT_EQ(Sent(), FeedbackTarget("qq", c.contact, c.text, "0")) << c.what;
        else EXPECT_TRUE(NothingSent()) << c.what;
    }
}

TEST_F(FeedbackTest, TheMailFormChecksItsFieldsInOrder) {
    const std::wstring badMail = L"请输入正确的邮件地址格式";
    const std::wstring badPhone = L"请输入正常的电话号码格式";
    const std::wstring noText = L"请输入反馈意见";
    // The first row has a bad address and a bad number, and the address is reported, so it is
    // checked first. The long address has 495 + 5 = 500 bytes. The rows that reach the phone
    // message show which addresses pass: a dot or an underscore in the name and a two-part domain
    // ending. The last row shows a lower text limit than on the contact form, where 1999 bytes
    // pass.
    struct Case {
        std::string mail, phone, text;
        std::wstring message;
    } cases[] = {
        {"not a mail", "12345", "x", badMail},
        {"a-b@x.cn", "13800138000", "x", badMail},
        {"a..b@x.cn", "13800138000", "x", badMail},
        {"ab@cn", "13800138000", "x", badMail},
        {"\xE7\x94\xA8@x.cn", "13800138000", "x", badMail},
        {"", "13800138000", "x", badMail},
        {std::string(495, 'a') + "@b.cn", "13800138000", "x", badMail},
        {"a.b@x.cn", "1380013800", "x", badPhone},
        {"a_b@x.cn", "12800138000", "x", badPhone},
        {"ab@x.com.cn", "+8613800138000", "x", badPhone},
        {"ab@x.cn", "", "x", badPhone},
        {"ab@x.cn", "19900138000", "", noText},
        {"ab@x.cn", "19900138000", std::string(500, 'x'), L"反馈意见太长了，请精简后再提交"},
    };
    for (const Case& c : cases) {
        FeedbackWnd* form = Open(1);
        std::wstring message;
        uitest::OnNextModal([&](QWidget*) {
            uitest::Find(*form, L"fbrcdemail")->SetText(win::FromUtf8(c.mail).c_str());
            uitest::Find(*form, L"fbrcdphone")->SetText(win::FromUtf8(c.phone).c_str());
            uitest::Find(*form, L"fbrcdcontact")->SetText(win::FromUtf8(c.text).c_str());
            uitest::Click(*form, L"submitbtnssss");
        });
        NoteMessageAndClose(form, message);
        EXPECT_EQ(form->ShowModal(), 1u) << c.mail << " " << c.phone;
        EXPECT_EQ(message, c.message) << c.mail << " " << c.phone;
    }
    // One check covers the whole table: m_seen is still 0, so a request from any row would arrive
    // in addition to the marker.
    EXPECT_TRUE(NothingSent());
}

TEST_F(FeedbackTest, TheMailFormSendsTheNumberAndTheText) {
    FeedbackWnd* form = Open(1);
    uitest::OnNextModal([&](QWidget*) {
        Type(form, L"fbrcdemail", "ab@x.cn");
        Type(form, L"fbrcdphone", "13912345678");
        Type(form, L"fbrcdcontact", "\xE5\xA5\xBD");
        uitest::Click(*form, L"submitbtnssss");
    });
    EXPECT_EQ(form->ShowModal(), 0u);
    // The mail address must be filled in but is not part of the request: the number goes out as a
    // contact of the kind phone.
    EXPECT_EQ(Sent(), FeedbackTarget("phone", "13912345678", "\xE5\xA5\xBD", "0"));
}

TEST_F(FeedbackTest, TheFormClosesAtOnceWhateverTheServerDoes) {
    // The first round gets status 500 with broken JSON, the second a local port in place of the
    // test server. Requests are not counted here, as those of the second round never reach
    // m_server.
    for (const char* server : {"failing", "absent"}) {
        if (std::string(server) == "failing")
            m_server.SetReply("System", "Feedback", LocalApiServer::Reply::Json("{", 500));
        else
            m_home->Set("PICTRANS_API_BASE", "http://127.0.0.1:1/");
        FeedbackWnd* form = Open();
        uitest::OnNextModal([&](QWidget*) {
            Type(form, L"fbedtphone", "10000");
            uitest::Click(*form, L"fbsubmitbtn");
        });
        // So 0 means that the form was submitted, not that the server accepted it.
        EXPECT_EQ(form->ShowModal(), 0u) << server;
    }
}

TEST_F(FeedbackTest, ClosedByItsButtonOrTheWindowManager) {
    for (bool byDesktop : {false, true}) {
        FeedbackWnd* form = Open();
        uitest::OnNextModal([&](QWidget* shown) {
            // The contact is filled in so that the form could be sent; closing it must drop the
            // entry.
            Type(form, L"fbedtphone", "10000");
            if (byDesktop) shown->close();
            else uitest::Click(*form, L"closebtn");
        });
        EXPECT_EQ(form->ShowModal(), 1u) << byDesktop;
    }
    EXPECT_TRUE(NothingSent());
}
