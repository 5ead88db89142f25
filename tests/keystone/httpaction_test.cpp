// The server client against the local API server: the exact requests, and
// what reaches the windows.
#include "keystone/httpaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "keystone/file.h"
#include "keystone/systemutil.h"
#include "keystone/user.h"
#include "messagewindow.h"
#include "network/response.h"
#include "support/apiserver.h"
#include "support/freshprocess.h"
#include "support/isolatedhome.h"
#include "support/localserver.h"
#include "win/osrelease.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

using Reply = LocalApiServer::Reply;
using Delivery = LocalApiServer::Delivery;

// Each call gets a number of its own, so that the number of an arriving message tells which
// request it answers.
constexpr UINT kVersionReply = WM_USER + 201;
constexpr UINT kWxLoginUrlReply = WM_USER + 202;
constexpr UINT kWxPollReply = WM_USER + 203;
constexpr UINT kCheckSmsReply = WM_USER + 204;
constexpr UINT kGetSmsReply = WM_USER + 205;
constexpr UINT kUserInfoReply = WM_USER + 206;
// The messages that carry a Response in wParam. TearDown gives this list to FreeResponses, so a
// reply number that a new test uses has to be added here.
const std::vector<UINT> kReplies = {kVersionReply,  kWxLoginUrlReply, kWxPollReply,
                                    kCheckSmsReply, kGetSmsReply,     kUserInfoReply};
constexpr char kToken[] = "TOKEN0123456789A";

// The fixed seed gives the same bytes on each call, so a failure can be repeated. It also makes a
// shorter result the beginning of a longer one.
std::string RandomBytes(size_t size) {
    std::mt19937 rng(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// A reply of `size` bytes, `pattern` over and over.
Reply Repeated(const std::string& pattern, size_t size, Delivery delivery) {
    Reply reply = Reply::File(pattern);
    // The division rounds down, so the reply has exactly `size` bytes only if the pattern divides
    // it. The 4096-byte patterns do; the 17-byte JSON pattern used with 64 MiB gives 67108860
    // bytes, four short.
    reply.repeat = size / pattern.size();
    reply.delivery = delivery;
    return reply;
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM"), or 0.
size_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The colon keeps a key from matching a longer one. stoul skips the blanks before the
        // number and stops at the unit; the kernel counts in kB, so "1234 kB" becomes 1234 << 10 =
        // 1263616.
        if (line.starts_with(key + ":")) return std::stoul(line.substr(key.size() + 1)) << 10;
    }
    return 0;
}

// Starts the count of the peak resident memory (VmHWM) anew; false where
// the system does not let it.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 is the kernel's request to reset the peak. The flush forces the write to happen
    // here, so that a refusal shows in the stream's state and not after the result was taken.
    return static_cast<bool>(clear << "5" << std::flush);
}

// The tests call the HttpAction singleton, whose worker fetches from m_server and posts to
// m_window. m_server tells what was asked, m_window what was answered. Since the answers come from
// another thread, a test waits for a message or a request before it checks, and calls Settle
// before it claims that something did not happen.
class ServerClient : public ::testing::Test {
protected:
    void SetUp() override {
        // Puts the package name into a registry file of this test's own. The space in it makes the
        // common pairs need escaping too.
        std::string key = m_machine.path() + "registry/software/pictrans";
        std::filesystem::create_directories(key);
        ASSERT_TRUE(WriteFile(key + "/.values", "\"PackageName\"=\"pkg 44\"\n"));
        win::SetMachineRegistryFolder(m_machine.path() + "registry");
        m_home.Set("PICTRANS_API_BASE", m_server.BaseAddress());
        m_home.Set("PICTRANS_API_TOKEN", kToken);
        HttpAction::GetInstance()->SoftType("44");
    }
    // Frees the replies that a test left in its window. This is why the tests below parse a
    // response successfully and do not delete it.
    void TearDown() override { m_window.FreeResponses(kReplies); }

    // The target of a request to the API with these pairs of its own.
    std::string ApiTarget(std::map<std::string, std::string> pairs) {
        // insert leaves a key that is already there, so a request's own pair would win over the
        // common one. The map sorts by key, so a case may list its pairs in whatever order reads
        // best.
        pairs.insert({{"mac_id", GetMac()},
                      {"ncryp", "1"},
                      {"packagename", "pkg 44"},
                      {"soft_type", "44"},
                      {"token", kToken},
                      {"version", "2.0.0.3"},
                      {"win_type", win::RunningSystemName()}});
        return LocalApiServer::IndexTarget(pairs);
    }

    // Asks, waits for the request to arrive and gives its target.
    std::string Sent(const std::function<void()>& ask) {
        // Counts from the requests seen so far, so it can be called repeatedly in one test.
        // Exactly one new request is expected; a second one would fail the comparison below.
        size_t before = m_server.Requests().size();
        ask();
        EXPECT_TRUE(m_server.WaitForRequests(before + 1));
        auto requests = m_server.Requests();
        EXPECT_EQ(requests.size(), before + 1);
        return requests.empty() ? "" : requests.back().target;
    }

    // A request that answers the window: once it is there, what the worker
    // did before it is done too.
    void Settle() {
        // Counts from the replies already there, because messages stay in the window's record.
        // Each call adds one request and one message, which tests that count either have to
        // include.
        size_t before = m_window.Of(kWxLoginUrlReply).size();
        HttpAction::GetInstance()->GetWxLoginUrl(m_window.hwnd, kWxLoginUrlReply);
        EXPECT_TRUE(m_window.WaitFor(kWxLoginUrlReply, before + 1));
    }

    // Appends the name without a separator, so it relies on TempPath ending in one. Temp("") is
    // the folder itself.
    std::string Temp(const std::string& name) { return win::ToUtf8(File::TempPath()) + name; }

    IsolatedHome m_home;
    ScratchDir m_machine;
    LocalApiServer m_server;
    MessageWindow m_window;
};

TEST_F(ServerClient, EveryRequestSendsItsPairsAndTheCommonOnesInKeyOrder) {
    // The package name is read from this case's registry when User is made.
    if (!RunsAlone()) return;
    HttpAction* api = HttpAction::GetInstance();
    HWND w = m_window.hwnd;
    // Holds the characters that mean something in a query (space, &, =, ?, /, + and %) and two
    // Chinese characters as UTF-8 bytes. Unescaped, this one value would fall apart into several
    // pairs.
    const std::string odd = "a b&c=d?e/f+g%\xE4\xB8\xAD\xE6\x96\x87";
    struct Case {
        const char* name;
        std::function<void()> ask;
        std::map<std::string, std::string> pairs;
    } cases[] = {
        {"config", [&] { api->GetConfig(); }, {{"class", "System"}, {"type", "GetConfig"}}},
        {"version",
         [&] { api->GetNewestVersion(w, kVersionReply, HttpAction::Automatic); },
         {{"class", "System"}, {"type", "Upgrade"}, {"necessary", "true"}}},
        {"user info",
         [&] { api->GetUserInfo(w, kUserInfoReply, odd); },
         {{"class", "WeChat"}, {"type", "GetUserInfo"}, {"user_id", odd}}},
        {"sms code",
         [&] { api->GetSmsCode(w, kGetSmsReply, "138 0013 8000", 7); },
         {{"class", "Sms"}, {"type", "getMsm"}, {"phone", "138 0013 8000"}}},
        {"check without user",
         [&] { api->CheckSmsCode(w, kCheckSmsReply, "13800138000", "1234", 8, ""); },
         {{"class", "Sms"}, {"type", "checkCode"}, {"phone", "13800138000"}, {"code", "1234"}}},
        {"check with user",
         [&] { api->CheckSmsCode(w, kCheckSmsReply, "13800138000", "1234", 8, "u=1"); },
         {{"class", "Sms"},
          {"type", "checkCode"},
          {"phone", "13800138000"},
          {"code", "1234"},
          {"user_id", "u=1"}}},
        {"qr url",
         [&] { api->GetWxLoginUrl(w, kWxLoginUrlReply); },
         {{"class", "WeChat"}, {"type", "GetCode"}, {"web", "0"}}},
        {"poll",
         [&] { api->PollWxLogin(w, kWxPollReply, "g&uid=1"); },
         {{"class", "WeChat"}, {"type", "Polling"}, {"guid", "g&uid=1"}}},
        {"feedback",
         [&] { api->Feedback("email", "a@b.cn", odd, ""); },
         {{"class", "System"},
          {"type", "Feedback"},
          {"key", "email"},
          {"value", "a@b.cn"},
          {"content", odd},
          {"user_id", "0"}}},
        {"feedback of a user",
         [&] { api->Feedback("qq", "10000", "x", "77"); },
         {{"class", "System"},
          {"type", "Feedback"},
          {"key", "qq"},
          {"value", "10000"},
          {"content", "x"},
          {"user_id", "77"}}},
        {"open",
         [&] { api->SendStastastics(STASTICS::OPEN_STATISTICS, "unused"); },
         {{"class", "System"}, {"type", "OpenStatistics"}, {"user_id", ""}}},
        {"login",
         [&] {
             // The login request takes the user id from User and not from its second argument,
             // which is empty here. The open case before it expects an empty user_id, so this one
             // has to stay behind it.
             User::GetInstance()->UserId("u 5");
             api->SendStastastics(STASTICS::LOGIN_STATISTICS, "");
         },
         {{"class", "System"}, {"type", "LoginStatistics"}, {"user_id", "u 5"}}},
    };
    // The whole target is compared, so a missing, extra, misplaced or wrongly escaped pair fails
    // the case.
    for (const auto& c : cases) EXPECT_EQ(Sent(c.ask), ApiTarget(c.pairs)) << c.name;

    // Another kind of statistics sends nothing: the next request is the next one seen.
    api->SendStastastics(static_cast<STASTICS>(5), "");
    EXPECT_EQ(Sent([&] { api->GetConfig(); }),
              ApiTarget({{"class", "System"}, {"type", "GetConfig"}}));
}

TEST_F(ServerClient, FullUrlsGoUnchangedWithoutTheCommonPairs) {
    HttpAction* api = HttpAction::GetInstance();
    // The address is escaped already. Escaping it again would turn %E4 into %25E4, and adding the
    // common pairs would send the token along with a plain file request.
    std::string image = m_server.FileUrl("qrcode.png") + "?t=9&a=%E4%B8%AD";
    EXPECT_EQ(Sent([&] { api->GetWxImage(m_window.hwnd, WM_USER + 300, image); }),
              "/files/qrcode.png?t=9&a=%E4%B8%AD");
    std::string installer = m_server.FileUrl("update.exe") + "?v=2.0.0.4";
    EXPECT_EQ(Sent([&] {
                  api->PullPackage(m_window.hwnd, PackageType::Installer, installer, "update.exe");
              }),
              "/files/update.exe?v=2.0.0.4");
    // An image is no JSON.
    EXPECT_TRUE(m_window.WaitFor(WM_REPLY_NOT_JSON));
    EXPECT_TRUE(m_window.WaitFor(WM_PACKAGE_SAVED));
}

TEST_F(ServerClient, RepliesReachTheWindowUnderItsNumberAndLParam) {
    HttpAction* api = HttpAction::GetInstance();
    HWND w = m_window.hwnd;
    // Whatever its fields hold, a JSON reply is the window's to judge.
    m_server.SetReply("System", "Upgrade", Reply::Json(R"({"success":false,"url":7})"));
    // A success that is text and a result that is a list still reach the window, since only the
    // syntax decides whether a reply is passed on.
    m_server.SetReply("Sms", "getMsm", Reply::Json(R"({"success":"no","result":[null]})"));
    // lParam tells the window which of its calls is answered: the SMS calls get back the number
    // they were given (42 and -7), the version check gets its mode (Manual is 0), and the other
    // calls get -1.
    struct Case {
        std::function<void()> ask;
        UINT msg;
        LPARAM lParam;
        const char* success;
    } cases[] = {
        {[&] { api->GetNewestVersion(w, kVersionReply, HttpAction::Manual); }, kVersionReply, 0,
         "false"},
        {[&] { api->GetUserInfo(w, kUserInfoReply, "10001"); }, kUserInfoReply, -1, "true"},
        {[&] { api->GetSmsCode(w, kGetSmsReply, "13800138000", 42); }, kGetSmsReply, 42, "\"no\""},
        {[&] { api->CheckSmsCode(w, kCheckSmsReply, "13800138000", "1", -7, ""); }, kCheckSmsReply,
         -7, "true"},
        {[&] { api->GetWxLoginUrl(w, kWxLoginUrlReply); }, kWxLoginUrlReply, -1, "true"},
        {[&] { api->PollWxLogin(w, kWxPollReply, "guid-10001"); }, kWxPollReply, -1, "true"},
    };
    for (const auto& c : cases) {
        c.ask();
        ASSERT_TRUE(m_window.WaitFor(c.msg)) << c.msg;
        PostedMessage reply = m_window.Of(c.msg).back();
        EXPECT_EQ(reply.lParam, c.lParam) << c.msg;
        Json::Value root;
        std::wstring error;
        ASSERT_TRUE(HttpAction::ParseResponse(root, reply.wParam, error)) << c.msg;
        // The styled text keeps the JSON type and ends with a newline: the boolean gives false,
        // the text gives "no" with its quotes. A comparison through asBool would lose that
        // difference.
        EXPECT_EQ(root["success"].toStyledString(), std::string(c.success) + "\n") << c.msg;
    }
}

TEST_F(ServerClient, RepliesThatAreNoJsonSaySo) {
    HttpAction* api = HttpAction::GetInstance();
    // An empty body behind a redirect to a local file. It has to end like the plain empty reply
    // above it in the list, with nothing delivered under the request's own number.
    Reply redirect = Reply::Json("", 302);
    redirect.location = "file:///etc/passwd";
    Reply broken = Reply::Json("<html>500</html>", 500);
    broken.contentType = "text/html";
    const Reply replies[] = {
        Reply::Json("garbage"),
        Reply::Json(""),
        redirect,
        broken,
    };
    size_t count = 0;
    for (const auto& reply : replies) {
        m_server.SetReply("System", "Upgrade", reply);
        api->GetNewestVersion(m_window.hwnd, kVersionReply, HttpAction::Automatic);
        // The count grows with the loop because earlier messages stay recorded: the third reply
        // waits for the third message. The wait also keeps SetReply from replacing an answer that
        // has not been sent yet.
        EXPECT_TRUE(m_window.WaitFor(WM_REPLY_NOT_JSON, ++count)) << reply.body.substr(0, 20);
    }
    EXPECT_TRUE(m_window.Of(kVersionReply).empty());
    // wParam is 0, so the window has nothing to parse or free, and this message can be absent from
    // kReplies.
    for (const auto& m : m_window.Of(WM_REPLY_NOT_JSON)) {
        EXPECT_EQ(m.wParam, 0u);
        EXPECT_EQ(m.lParam, 0);
    }
}

TEST_F(ServerClient, ConfigReplySetsTheUserFields) {
    // User's domain is empty until this case's reply sets it.
    if (!RunsAlone()) return;
    User* user = User::GetInstance();
    HttpAction::GetInstance()->GetConfig();
    // The config reply posts no message to wait for, so the field itself is polled. The deadline
    // turns a reply that never comes into a failed check instead of a hanging test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (user->Domain().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(user->Domain(), m_server.BaseAddress());
    EXPECT_EQ(user->UserInfoUrl(), m_server.BaseAddress() + "user");
    EXPECT_FALSE(user->NeedBingPhone());
    // Gives a message wrongly posted for the config the time to arrive before the count below.
    Settle();
    EXPECT_EQ(m_window.Got().size(), 1u);  // the config answers no window
}

TEST_F(ServerClient, FailedTransfersPostNothing) {
    HttpAction* api = HttpAction::GetInstance();
    Reply cut = Reply::Json(R"({"success":true,"url":"http://x/"})");
    // The transfer ends before the announced body is complete, so libcurl reports an error. The
    // expected outcome is silence and not WM_REPLY_NOT_JSON.
    cut.delivery = Delivery::CutShort;
    m_server.SetReply("System", "Upgrade", cut);
    api->GetNewestVersion(m_window.hwnd, kVersionReply, HttpAction::Automatic);
    ASSERT_TRUE(m_server.WaitForRequests(1));
    Settle();

    // No server behind the address, and no address at all.
    m_home.Set("PICTRANS_API_BASE", "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/");
    // The address is changed right after each of these calls, without a wait. That counts on
    // GetUserInfo reading the address before it returns; if the worker read it later, a request
    // could reach the real test server and upset the count at the end.
    api->GetUserInfo(m_window.hwnd, kUserInfoReply, "1");
    m_home.Set("PICTRANS_API_BASE", std::nullopt);
    api->GetUserInfo(m_window.hwnd, kUserInfoReply, "2");
    m_home.Set("PICTRANS_API_BASE", "ftp://127.0.0.1/");
    api->GetUserInfo(m_window.hwnd, kUserInfoReply, "3");
    // The test server has to be back in place first, because Settle waits for an answer from it.
    m_home.Set("PICTRANS_API_BASE", m_server.BaseAddress());
    Settle();
    Settle();

    EXPECT_TRUE(m_window.Of(kVersionReply).empty());
    EXPECT_TRUE(m_window.Of(kUserInfoReply).empty());
    EXPECT_TRUE(m_window.Of(WM_REPLY_NOT_JSON).empty());
    EXPECT_EQ(m_server.Requests().size(), 4u);  // the cut one and three settling ones
}

TEST_F(ServerClient, RepliesPastTheLimitEndAsFailedTransfersBeforeTheyAreWhole) {
    // The four requests of the program's start, each answered with 64 MiB.
    constexpr size_t kHuge = 64 << 20;
    // Begins with valid JSON, so that a client which stopped reading at the limit and kept what it
    // had would hold something that looks like a good reply.
    const std::string pattern = "{\"success\":true} ";
    // The deliveries differ on purpose: with a length the client can know the size in advance,
    // while chunked and without a length it has to count what arrives.
    m_server.SetReply("System", "GetConfig", Repeated(pattern, kHuge, Delivery::WithLength));
    m_server.SetReply("System", "OpenStatistics", Repeated(pattern, kHuge, Delivery::Chunked));
    m_server.SetReply("WeChat", "GetUserInfo", Repeated(pattern, kHuge, Delivery::WithoutLength));
    m_server.SetReply("System", "Upgrade", Repeated(pattern, kHuge, Delivery::Chunked));
    HttpAction* api = HttpAction::GetInstance();
    api->GetConfig();
    api->SendStastastics(STASTICS::OPEN_STATISTICS, "");
    api->GetUserInfo(m_window.hwnd, kUserInfoReply, "10001");
    api->GetNewestVersion(m_window.hwnd, kVersionReply, HttpAction::Automatic);
    ASSERT_TRUE(m_server.WaitForBodiesEnded(4));
    // Each ended soon after its first megabyte: together they took less
    // than one of them whole.
    EXPECT_LT(m_server.SentBytes(), kHuge);
    Settle();
    EXPECT_EQ(m_window.Got().size(), 1u);  // the settling reply alone

    // A reply of the limit exactly is a reply.
    const std::string head = R"({"success":true,"pad":")";
    // The 2 stands for the closing quote and brace. With a head of 23 bytes the padding is 1048576
    // - 23 - 2 = 1048551, and the reply comes to 1 MiB exactly, the largest size still accepted.
    Reply whole = Reply::Json(head + std::string((1 << 20) - head.size() - 2, 'x') + "\"}");
    whole.delivery = Delivery::Chunked;
    m_server.SetReply("System", "Upgrade", whole);
    api->GetNewestVersion(m_window.hwnd, kVersionReply, HttpAction::Manual);
    ASSERT_TRUE(m_window.WaitFor(kVersionReply));
    Json::Value root;
    std::wstring error;
    ASSERT_TRUE(HttpAction::ParseResponse(root, m_window.Of(kVersionReply)[0].wParam, error));
    EXPECT_TRUE(root["success"].asBool());
}

TEST_F(ServerClient, ADownloadGoesToItsFileAsItArrives) {
    // 16 times an API reply's limit, taken without being held.
    constexpr size_t kSize = 16 << 20;
    const std::string pattern = RandomBytes(4096);
    m_server.SetFile("small.bin", Repeated(pattern, 64 << 10, Delivery::WithLength));
    m_server.SetFile("big.bin", Repeated(pattern, kSize, Delivery::WithLength));
    HttpAction* api = HttpAction::GetInstance();
    // The costs that do not grow with the size (threads, libraries) first.
    api->PullPackage(m_window.hwnd, PackageType::Avatar, m_server.FileUrl("small.bin"), "s.bin");
    ASSERT_TRUE(m_window.WaitFor(WM_PACKAGE_SAVED));
    if (!ResetPeakMemory()) GTEST_SKIP() << "the peak resident memory cannot be reset here";
    // Taken after the small download and the reset, so that the peak measured below grows only by
    // what the big one needs.
    const size_t before = StatusBytes("VmRSS");
    api->PullPackage(m_window.hwnd, PackageType::Installer, m_server.FileUrl("big.bin"), "big.bin");
    ASSERT_TRUE(m_window.WaitFor(WM_PACKAGE_SAVED, 2));
    // Allows 4 MiB of growth for a file of 16 MiB: room for buffers, but not for the whole body in
    // memory.
    EXPECT_LT(StatusBytes("VmHWM"), before + kSize / 4);
    const std::string saved = ReadFile(Temp("big.bin"));
    ASSERT_EQ(saved.size(), kSize);
    // 16 MiB is 4096 times the pattern, so the steps end exactly at the end of the file and no
    // shorter rest is left to compare.
    for (size_t at = 0; at < kSize; at += pattern.size())
        ASSERT_EQ(saved.compare(at, pattern.size(), pattern), 0) << at;
}

TEST_F(ServerClient, DownloadsArriveWholeWithProgress) {
    HttpAction* api = HttpAction::GetInstance();
    const std::string body = RandomBytes(300 << 10);
    for (Delivery delivery : {Delivery::WithLength, Delivery::WithoutLength, Delivery::Chunked}) {
        Reply file = Reply::File(body);
        file.delivery = delivery;
        m_server.SetFile("big.bin", file);
        // A window for each delivery keeps the messages apart, so that the last progress and the
        // saved path below belong to this download.
        MessageWindow window;
        // The record comes back while the transfer may still be running; it is the handle through
        // which the window can cancel. The name has a space and a Chinese character, and both must
        // survive into the path on disk.
        DownloadData* record = api->PullPackage(window.hwnd, PackageType::Avatar,
                                                m_server.FileUrl("big.bin"), "photo 图.png");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->type, RequestType::Download);
        EXPECT_EQ(record->msg, static_cast<int>(WM_PACKAGE_SAVED));
        EXPECT_EQ(record->progressMsg, static_cast<int>(WM_PACKAGE_PROGRESS));
        EXPECT_EQ(record->lParam, PackageType::Avatar);
        ASSERT_TRUE(window.WaitFor(WM_PACKAGE_SAVED));
        PostedMessage saved = window.Of(WM_PACKAGE_SAVED).back();
        EXPECT_EQ(saved.savedPath, Temp("photo 图.png"));
        EXPECT_EQ(saved.lParam, PackageType::Avatar);
        EXPECT_EQ(ReadFile(saved.savedPath), body);
        auto progress = window.Of(WM_PACKAGE_PROGRESS);
        ASSERT_FALSE(progress.empty());
        for (const auto& p : progress) EXPECT_EQ(p.lParam, 0);
        // The last report must show the full 307200 bytes, or a progress bar would stop short of
        // its end.
        EXPECT_EQ(progress.back().progress.received, static_cast<double>(body.size()));
        // Only an announced length gives a total to check; the other two deliveries do not tell
        // the size beforehand.
        if (delivery == Delivery::WithLength) {
            EXPECT_EQ(progress.back().progress.total, static_cast<double>(body.size()));
        }
        // The record outlives its transfer: the window may still write it.
        record->cancel = true;
    }

    // An empty file is a file.
    m_server.SetFile("empty.bin", Reply::File(""));
    api->PullPackage(m_window.hwnd, PackageType::Installer, m_server.FileUrl("empty.bin"),
                     "update.exe");
    ASSERT_TRUE(m_window.WaitFor(WM_PACKAGE_SAVED));
    EXPECT_EQ(m_window.Of(WM_PACKAGE_SAVED).back().lParam, PackageType::Installer);
    EXPECT_TRUE(std::filesystem::is_regular_file(Temp("update.exe")));
    EXPECT_EQ(std::filesystem::file_size(Temp("update.exe")), 0u);
}

TEST_F(ServerClient, EachDownloadReadsItsOwnFigures) {
    HttpAction* api = HttpAction::GetInstance();
    m_server.SetFile("a.bin", Reply::File(RandomBytes(200 << 10)));
    m_server.SetFile("b.bin", Reply::File(RandomBytes(500 << 10)));
    MessageWindow a, b;
    // The second download is started without waiting for the first, so the two can overlap.
    api->PullPackage(a.hwnd, PackageType::Avatar, m_server.FileUrl("a.bin"), "a.bin");
    api->PullPackage(b.hwnd, PackageType::LoginQrCode, m_server.FileUrl("b.bin"), "b.bin");
    ASSERT_TRUE(a.WaitFor(WM_PACKAGE_SAVED));
    ASSERT_TRUE(b.WaitFor(WM_PACKAGE_SAVED));
    for (auto [window, size, name] :
         {std::tuple{&a, 200 << 10, "a.bin"}, {&b, 500 << 10, "b.bin"}}) {
        for (const auto& p : window->Of(WM_PACKAGE_PROGRESS)) {
            // Figures shared between the downloads would show here: the first window could receive
            // more than its 204800 bytes, or either window the other's total. A total of 0 is
            // allowed for reports made before the length is known.
            EXPECT_LE(p.progress.received, size);
            EXPECT_TRUE(p.progress.total == 0 || p.progress.total == size);
        }
        EXPECT_EQ(window->Of(WM_PACKAGE_SAVED).back().savedPath, Temp(name));
    }
}

// A download that fails tells its window, so that the window need not wait
// for ever; one that its window cancelled ends in silence.
TEST_F(ServerClient, BrokenDownloadsTellTheirWindowAndCancelledOnesPostNothing) {
    HttpAction* api = HttpAction::GetInstance();
    // Past the 2 GiB that a download may take: it ends once its length is
    // announced.
    m_server.SetFile("huge.bin", Repeated(RandomBytes(4096), 3ull << 30, Delivery::WithLength));
    api->PullPackage(m_window.hwnd, PackageType::Installer, m_server.FileUrl("huge.bin"),
                     "huge.bin");
    ASSERT_TRUE(m_server.WaitForBodiesEnded(1));
    // Stopping at the announced length costs little; a client that counted bytes up to its limit
    // would have taken 2 GiB.
    EXPECT_LT(m_server.SentBytes(), 64u << 20);
    ASSERT_TRUE(m_window.WaitFor(WM_PACKAGE_FAILED, 1)) << "huge.bin";

    Reply cut = Reply::File(RandomBytes(64 << 10));
    cut.delivery = Delivery::CutShort;
    m_server.SetFile("cut.bin", cut);
    m_server.SetFile("kept.bin", Reply::File("kept"));
    // A temporary folder that cannot take the file.
    ASSERT_FALSE(Temp("").empty());
    // A folder with the download's own name stands where the file should go, so the transfer can
    // succeed but saving cannot.
    std::filesystem::create_directories(Temp("unwritable.bin"));
    const struct {
        std::string url, name;
        PackageType type;
    } broken[] = {
        {m_server.FileUrl("cut.bin"), "cut.bin", PackageType::Installer},
        {"http://127.0.0.1:" + std::to_string(RefusedPort()) + "/x.bin", "refused.bin", PackageType::Avatar},
        {m_server.FileUrl("kept.bin"), "unwritable.bin", PackageType::LoginQrCode},
    };
    for (const auto& b : broken) {
        // Failures add up in the same window, huge.bin being the first, so each round waits for
        // one more than it found.
        const size_t before = m_window.Of(WM_PACKAGE_FAILED).size();
        api->PullPackage(m_window.hwnd, b.type, b.url, b.name);
        ASSERT_TRUE(m_window.WaitFor(WM_PACKAGE_FAILED, before + 1)) << b.name;
        EXPECT_EQ(m_window.Of(WM_PACKAGE_FAILED).back().wParam, 0u) << b.name;
        // A failure carries no path, so the package type in lParam is what tells the window which
        // download it was.
        EXPECT_EQ(m_window.Of(WM_PACKAGE_FAILED).back().lParam, b.type) << b.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(Temp("unwritable.bin")));

    // Cancelled at once: it may end before it even asks.
    m_server.SetFile("slow.bin", Reply::File(RandomBytes(1 << 20)));
    DownloadData* cancelled = api->PullPackage(m_window.hwnd, PackageType::Installer,
                                               m_server.FileUrl("slow.bin"), "cancelled.bin");
    // Written while the transfer may be running, so the flag can take effect before or during it.
    // Either way the window must hear neither that the file was saved nor that it failed.
    cancelled->cancel = true;
    Settle();

    // Names that could leave the temporary folder are not even fetched.
    size_t asked = m_server.Requests().size();
    for (const char* name : {"", ".", "..", "../escape.bin", "sub/escape.bin"}) {
        DownloadData* refused = api->PullPackage(m_window.hwnd, PackageType::Avatar,
                                                 m_server.FileUrl("avatar.png"), name);
        // A refused name still gives a record, so a caller can set cancel without checking for
        // null.
        ASSERT_NE(refused, nullptr);
        refused->cancel = true;
    }
    Settle();

    EXPECT_TRUE(m_window.Of(WM_PACKAGE_SAVED).empty());
    // Three broken downloads and huge.bin make four. The cancelled download and the five refused
    // names add no failure.
    EXPECT_EQ(m_window.Of(WM_PACKAGE_FAILED).size(), std::size(broken) + 1);  // and huge.bin
    // Nothing may stay behind under the final name after a download that was cut, cancelled or too
    // large.
    EXPECT_FALSE(std::filesystem::exists(Temp("cut.bin")));
    EXPECT_FALSE(std::filesystem::exists(Temp("cancelled.bin")));
    EXPECT_FALSE(std::filesystem::exists(Temp("huge.bin")));
    EXPECT_EQ(m_server.Requests().size(), asked + 1);  // the settling request alone
    // A file from ../escape.bin would lie outside the temporary folder, so the whole home is
    // searched for the name.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.home()))
        EXPECT_EQ(entry.path().filename().string().find("escape"), std::string::npos)
            << entry.path();
}

TEST_F(ServerClient, AClosedWindowGetsNothingAndItsRepliesAreFreed) {
    HttpAction* api = HttpAction::GetInstance();
    {
        // Closed before the answer comes: the post fails and frees the copy.
        MessageWindow gone;
        Reply slow = Reply::Json(R"({"success":true})");
        // Long enough for the window to be closed between the request and its answer.
        slow.delay = std::chrono::milliseconds(200);
        m_server.SetReply("System", "Upgrade", slow);
        api->GetNewestVersion(gone.hwnd, kVersionReply, HttpAction::Automatic);
        m_server.SetFile("photo.png", Reply::File(RandomBytes(100 << 10)));
        api->PullPackage(gone.hwnd, PackageType::Avatar, m_server.FileUrl("photo.png"),
                         "photo.png");
        // Both requests must have arrived before the scope closes the window; otherwise the test
        // might close it before the worker had even asked.
        ASSERT_TRUE(m_server.WaitForRequests(2));
    }
    // Called after the window is gone: when this answer arrives, the worker has dealt with the
    // ones for the closed window.
    Settle();
    {
        // Answered, but closed while the answer waits in the queue.
        MessageWindow closing;
        m_server.SetReply("System", "Upgrade", Reply::Json(R"({"success":true})"));
        api->GetNewestVersion(closing.hwnd, kVersionReply, HttpAction::Automatic);
        // Returns when a message is queued and does not dispatch it, so the window is destroyed
        // with the answer still waiting.
        ASSERT_TRUE(win::WaitForPostedMessages(std::chrono::seconds(30)));
    }
    Settle();
    // An answer meant for a closed window must not turn up in another one that is still open.
    EXPECT_TRUE(m_window.Of(kVersionReply).empty());
    // LeakSanitizer, in the sanitizer run, finds any copy left behind.
}

}  // namespace
