// The answering half of HttpAction, fed finished tasks directly as the
// network thread would.
#include <gtest/gtest.h>
#include <json/reader.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "keystone/httpaction.h"
#include "keystone/replyfields.h"
#include "keystone/user.h"
#include "messagewindow.h"
#include "network/response.h"
#include "network/task.h"
#include "support/isolatedhome.h"
#include "win/registry.h"

namespace {

constexpr UINT kVersionReply = WM_USER + 201;

// A finished task with the record, the body and libcurl's result.
std::unique_ptr<Http::Task> Finished(Http::UserRecord* record, const std::string& body,
                                     CURLcode code = CURLE_OK) {
    auto task =
        std::make_unique<Http::Task>(Http::URL("http://x/"), HttpAction::GetInstance(), record);
    // One byte more than the body needs, so that even an empty body gets a real block. The spare
    // byte stays unset: there is no terminator, and a reader has to go by Size.
    char* block = static_cast<char*>(std::malloc(body.size() + 1));
    std::memcpy(block, body.data(), body.size());
    // The setter below is given a bare pointer, so the task's earlier block is released first.
    // free accepts null, and the new block comes from malloc to match it.
    std::free(task->MemoryAddr());
    task->MemoryAddr(block);
    task->Size(static_cast<unsigned int>(body.size()));
    task->CurlCode(code);
    return task;
}

Http::Action& Worker() { return *HttpAction::GetInstance(); }

// The tests call Do and Progress on their own thread, so what a call posts is already queued when
// it returns. Drain then delivers it, and m_window.Got() can be checked without waiting for a
// network.
class Replies : public ::testing::Test {
protected:
    // Names a folder that the fixture does not create, so that the machine's own registry values
    // stay out of the tests.
    void SetUp() override { win::SetMachineRegistryFolder(m_machine.path() + "none"); }
    // The zero wait makes this a check and not a pause: the loop ends as soon as nothing is
    // queued. That is enough only because no other thread is still about to post.
    void Drain() {
        while (win::WaitForPostedMessages(std::chrono::milliseconds(0)))
            win::DispatchPostedMessages();
    }

    IsolatedHome m_home;
    ScratchDir m_machine;
    MessageWindow m_window;
};

TEST_F(Replies, ConfigRepliesSetTheServerFieldsOnlyWhenTheySucceed) {
    // success has to be the JSON value true; the text "true" and the number 1 leave the old fields
    // alone. Once it is true all three fields are written, and one that is missing or of the wrong
    // type is cleared: in the fourth case 5, null and "yes" give "", "" and false.
    struct Case {
        std::string body;
        CURLcode code;
        bool applied;
        const char* domain;
        const char* url;
        bool flag;
    } cases[] = {
        {R"({"success":true,"result":{"domain":"d","user_info_url":"u","binding_phone":true}})",
         CURLE_OK, true, "d", "u", true},
        {R"({"success":true})", CURLE_OK, true, "", "", false},
        {R"({"success":true,"result":"text"})", CURLE_OK, true, "", "", false},
        {R"({"success":true,"result":{"domain":5,"user_info_url":null,"binding_phone":"yes"}})",
         CURLE_OK, true, "", "", false},
        {R"({"success":true,"result":{"domain":["d"],"binding_phone":1}})", CURLE_OK, true, "", "",
         false},
        {R"({"success":false,"result":{"domain":"d"}})", CURLE_OK, false, "", "", false},
        {R"({"success":"true","result":{"domain":"d"}})", CURLE_OK, false, "", "", false},
        {R"({"success":1,"result":{"domain":"d"}})", CURLE_OK, false, "", "", false},
        {R"([true,{"domain":"d"}])", CURLE_OK, false, "", "", false},
        {"not json", CURLE_OK, false, "", "", false},
        {"", CURLE_OK, false, "", "", false},
        {R"({"success":true,"result":{"domain":"d"}})", CURLE_COULDNT_CONNECT, false, "", "", false},
    };
    User* user = User::GetInstance();
    for (const auto& c : cases) {
        // Set anew for each case, so that a field left alone can be told from one that was
        // cleared. The flag starts as true because clearing it gives false.
        user->Domain("old");
        user->UserInfoUrl("old url");
        user->NeedBingPhone(true);
        auto task = Finished(new UserData(RequestType::Config), c.body, c.code);
        Worker().Do(*task);
        EXPECT_EQ(user->Domain(), c.applied ? c.domain : "old") << c.body;
        EXPECT_EQ(user->UserInfoUrl(), c.applied ? c.url : "old url") << c.body;
        EXPECT_EQ(user->NeedBingPhone(), c.applied ? c.flag : true) << c.body;
    }
    Drain();
    EXPECT_TRUE(m_window.Got().empty());
}

TEST_F(Replies, WindowRepliesArePostedAsCopiesOrAsNotJson) {
    // The last argument is what arrives as lParam: Automatic comes out as 1 below, and the polling
    // record's -1 as -1.
    auto reply = Finished(new WindowData(RequestType::Upgrade, m_window.hwnd, kVersionReply, -1,
                                         0xFFFFFFFF, HttpAction::Automatic),
                          R"({"success":false})");
    Worker().Do(*reply);
    // Comments and any top-level value pass the reply reader.
    auto commented = Finished(
        new WindowData(RequestType::Polling, m_window.hwnd, WM_USER + 203, -1, 0xFFFFFFFF, -1),
        "// note\n\"text\"");
    Worker().Do(*commented);
    // An error page, nothing at all, an object cut off after its key and a literal cut short: each
    // has to end as WM_REPLY_NOT_JSON instead of the record's own message.
    for (const char* body : {"<html>502</html>", "", "{\"a\":", "nul"}) {
        auto task = Finished(
            new WindowData(RequestType::UserInfo, m_window.hwnd, WM_USER + 206, -1, 0xFFFFFFFF, -1),
            body);
        Worker().Do(*task);
    }
    // Valid JSON does not help when the transfer itself failed: nothing is posted, not even
    // WM_REPLY_NOT_JSON. The same goes for the task without a record that follows.
    auto failed = Finished(
        new WindowData(RequestType::UserInfo, m_window.hwnd, WM_USER + 206, -1, 0xFFFFFFFF, -1),
        "{}", CURLE_RECV_ERROR);
    Worker().Do(*failed);
    auto unanswered = Finished(nullptr, "{}");
    Worker().Do(*unanswered);
    Drain();

    const auto& got = m_window.Got();
    // One upgrade reply, one polling reply and four bodies that are not JSON. An assertion that
    // stops the test, since the lines below index up to 5.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].msg, kVersionReply);
    EXPECT_EQ(got[0].lParam, 1);
    auto* response = reinterpret_cast<Http::Response*>(got[0].wParam);
    ASSERT_NE(response, nullptr);
    // A copy of its own: the task's body may go.
    EXPECT_NE(response->MemoryAddr(), reply->MemoryAddr());
    // With the task gone, the next line would read freed memory if the response still shared its
    // block.
    reply.reset();
    EXPECT_EQ(std::string(response->MemoryAddr(), response->Size()), R"({"success":false})");
    Json::Value root;
    std::wstring error;
    // ParseResponse judges the syntax and not the answer: success is false here, yet it returns
    // true. After a true result the response is still the caller's, hence the delete below.
    EXPECT_TRUE(HttpAction::ParseResponse(root, got[0].wParam, error));
    EXPECT_FALSE(root["success"].asBool());
    delete response;
    EXPECT_EQ(got[1].msg, WM_USER + 203u);
    EXPECT_EQ(got[1].lParam, -1);
    delete reinterpret_cast<Http::Response*>(got[1].wParam);
    for (size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(got[i].msg, WM_REPLY_NOT_JSON);
        EXPECT_EQ(got[i].wParam, 0u);
        EXPECT_EQ(got[i].lParam, 0);
    }
}

TEST_F(Replies, ProgressOfOtherRequestsAnswersTheCancelFlagOnly) {
    // The bare pointer is kept so that cancel can be raised after the task has the record, as a
    // window does during a transfer. Progress answers in libcurl's terms: 0 goes on, anything else
    // aborts.
    auto* record =
        new WindowData(RequestType::Polling, m_window.hwnd, WM_USER + 203, -1, 0xFFFFFFFF, -1);
    auto task = Finished(record, "");
    EXPECT_EQ(Worker().Progress(1, 100, 50, 0, 0, *task), 0);
    record->cancel = true;
    EXPECT_EQ(Worker().Progress(1, 100, 50, 0, 0, *task), 1);
    auto none = Finished(nullptr, "");
    EXPECT_EQ(Worker().Progress(1, 100, 50, 0, 0, *none), 0);
    Drain();
    EXPECT_TRUE(m_window.Got().empty());
}

// A failed parse deletes the response, a successful one leaves it to the caller. A failed transfer
// has its own error text, which wins over a readable body, as {"a":1} with CURLE_COULDNT_CONNECT
// shows; a body that cannot be parsed gets the other text, even when it is 100000 open brackets
// deep.
TEST_F(Replies, ParseResponseOwnsWhatFails) {
    struct Case {
        std::string body;
        CURLcode code;
        bool ok;
        const wchar_t* error;
    } cases[] = {
        {R"({"success":true,"result":{"status":"wait"}})", CURLE_OK, true, L""},
        {"[1,2]", CURLE_OK, true, L""},
        {"{\"a\":1}", CURLE_COULDNT_CONNECT, false, L"\u672C\u5730\u7F51\u7EDC\u9519\u8BEF"},
        {"<html>", CURLE_OK, false, L"\u670D\u52A1\u5668\u5F02\u5E38"},
        {std::string(100000, '['), CURLE_OK, false, L"\u670D\u52A1\u5668\u5F02\u5E38"},
    };
    for (const auto& c : cases) {
        // Has to come from new, because ParseResponse deletes it on failure.
        auto* response = new Http::Response;
        char* block = static_cast<char*>(std::malloc(c.body.size() + 1));
        std::memcpy(block, c.body.data(), c.body.size());
        std::free(response->MemoryAddr());
        response->MemoryAddr(block);
        response->Size(static_cast<unsigned int>(c.body.size()));
        response->CurlCode(c.code);
        Json::Value root;
        std::wstring error;
        bool ok = HttpAction::ParseResponse(root, reinterpret_cast<WPARAM>(response), error);
        EXPECT_EQ(ok, c.ok) << c.body.substr(0, 20);
        EXPECT_EQ(error, c.error);
        if (ok) delete response;  // else it is gone already (LeakSanitizer checks both)
    }
    Json::Value root;
    std::wstring error;
    // A message without a response counts as a failed transfer and gives the same text.
    EXPECT_FALSE(HttpAction::ParseResponse(root, 0, error));
    EXPECT_EQ(error, L"\u672C\u5730\u7F51\u7EDC\u9519\u8BEF");
}

// An id is text or a whole number; any other number may be a rounded one
// and names no id for sure.
TEST(ReplyFields, AnIdIsTextOrAWholeNumber) {
    // 18446744073709551615 is the largest unsigned 64-bit number and keeps all its digits;
    // 99999999999999999999 does not fit and gives no id. 42.0 and 4e1 are whole in value but
    // written as reals, so they give none either. A reply that is no object, such as 42, gives ""
    // too.
    const struct {
        const char* reply;
        const char* id;
    } cases[] = {
        {R"({"uid":"u7"})", "u7"},
        {R"({"uid":42})", "42"},
        {R"({"uid":-3})", "-3"},
        {R"({"uid":18446744073709551615})", "18446744073709551615"},
        {R"({"uid":99999999999999999999})", ""},
        {R"({"uid":7.5})", ""},
        {R"({"uid":42.0})", ""},
        {R"({"uid":4e1})", ""},
        {R"({"uid":true})", ""},
        {R"({"uid":[42]})", ""},
        {R"({"uid":null})", ""},
        {R"({})", ""},
        {R"(42)", ""},
    };
    for (const auto& c : cases) {
        Json::Value root;
        std::string error;
        const std::string reply = c.reply;
        std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        // Makes sure that an empty id comes from IdText and not from a reply that was never
        // parsed.
        ASSERT_TRUE(reader->parse(reply.data(), reply.data() + reply.size(), &root, &error))
            << c.reply;
        EXPECT_EQ(ReplyField::IdText(root, "uid"), c.id) << c.reply;
    }
}

}  // namespace
