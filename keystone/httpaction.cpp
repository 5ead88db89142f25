/*
 * Turns each server operation into a GET request and queues it without waiting for the answer. API
 * calls name their operation with "class" and "type", and GenerateUrl adds the parameters common
 * to all; images and packages are fetched from the URL the caller gives. A record made for the
 * request goes to the router with it and carries what is needed to deliver the answer, such as the
 * window and message. Requests whose answer no one needs carry a null record.
 */
#include "keystone/httpaction.h"

#include "keystone/apisettings.h"
#include "keystone/downloadrecords.h"
#include "keystone/systemutil.h"
#include "keystone/user.h"
#include "keystone/utf8.h"
#include "keystone/versioninfo.h"
#include "network/router.h"

namespace {

// Without a leading "/", as the base's host already ends in one.
constexpr char kApiPath[] = "index.php";
// The records' fields that the answers never use.
constexpr int kNoProgress = -1;
constexpr unsigned int kExtra = 0xFFFFFFFF;
constexpr long kNoLParam = -1;

// Taken once, at the first request to the API.
const std::string& MacAddress() {
    static const std::string mac = GetMac();
    return mac;
}

// The caller keeps no pointer to the record: it is handed on to the router together with the
// request.
WindowData* ReplyRecord(RequestType type, HWND hwnd, int msg, long lParam = kNoLParam) {
    return new WindowData(type, hwnd, msg, kNoProgress, kExtra, lParam);
}

void Queue(const Http::URL& url, Http::UserRecord* record) {
    // The shared instance is the action for every request, whichever HttpAction object the call
    // was made on.
    Http::Router::GetInstance().Get(url, HttpAction::GetInstance(), record);
}

}  // namespace

namespace Http {

ApixUrl::ApixUrl() = default;

const URL ApixUrl::GenerateUrl(const std::string& path, const URL::AttribMap& attribs) {
    // Read for each URL, so a change of the environment takes effect at the next request.
    ApiBase base = ApiBaseAddress();
    return URL(base.scheme, base.host, path, attribs);
}

}  // namespace Http

HttpAction* HttpAction::GetInstance() {
    // Made at first use and never deleted, so the pointer given to the router stays valid until
    // the process ends.
    static auto* instance = new HttpAction;
    return instance;
}

HttpAction::HttpAction() = default;
HttpAction::HttpAction(const HttpAction& other)
    : Http::Action(other), m_softType(other.m_softType) {}

HttpAction& HttpAction::operator=(const HttpAction& other) {
    m_softType = other.m_softType;
    return *this;
}

HttpAction::~HttpAction() = default;

void HttpAction::SoftType(const std::string code) { m_softType = code; }

std::string HttpAction::SoftType() const { return m_softType; }

// The values are gathered anew for each URL, except the MAC address, which is kept after the first
// call. A later SoftType call therefore changes only the URLs built after it.
Http::URL::AttribMap HttpAction::AppendStaticsData() const {
    User* user = User::GetInstance();
    return {
        {"mac_id", MacAddress()},
        {"ncryp", "1"},
        {"packagename", user->PackageName()},
        {"soft_type", m_softType},
        {"token", ApiToken()},
        {"version", Utf8::Utf16ToUtf8(VersionInfo::GetInstance()->AsString())},
        {"win_type", user->SystemName()},
    };
}

Http::URL HttpAction::GenerateUrl(
    const std::string path,
    std::initializer_list<std::pair<const std::string, std::string>> pairs) const {
    Http::URL::AttribMap attribs = AppendStaticsData();
    // A common parameter keeps its value.
    for (const auto& pair : pairs) attribs.insert(pair);
    return Http::ApixUrl::GenerateUrl(path, attribs);
}

void HttpAction::GetConfig() {
    Queue(GenerateUrl(kApiPath, {{"class", "System"}, {"type", "GetConfig"}}),
          new UserData(RequestType::Config));
}

// `kind` is not sent to the server; it travels in the record's lParam, so that it is still known
// when the answer comes.
void HttpAction::GetNewestVersion(HWND hwnd, int msg, NewestVersion kind) const {
    Queue(GenerateUrl(kApiPath, {{"class", "System"}, {"type", "Upgrade"}, {"necessary", "true"}}),
          ReplyRecord(RequestType::Upgrade, hwnd, msg, kind));
}

void HttpAction::GetUserInfo(HWND hwnd, int msg, const std::string userId) const {
    Queue(
        GenerateUrl(kApiPath, {{"class", "WeChat"}, {"type", "GetUserInfo"}, {"user_id", userId}}),
        ReplyRecord(RequestType::UserInfo, hwnd, msg));
}

void HttpAction::GetSmsCode(HWND hwnd, int msg, std::string phone, int lParam) {
    Queue(GenerateUrl(kApiPath, {{"class", "Sms"}, {"type", "getMsm"}, {"phone", phone}}),
          ReplyRecord(RequestType::SmsCode, hwnd, msg, lParam));
}

// The user id is sent only when there is one: without it the URL has no "user_id" at all, rather
// than an empty one.
void HttpAction::CheckSmsCode(HWND hwnd, int msg, std::string phone, std::string code, int lParam,
                              std::string userId) {
    Http::URL url =
        userId.empty()
            ? GenerateUrl(
                  kApiPath,
                  {{"class", "Sms"}, {"type", "checkCode"}, {"phone", phone}, {"code", code}})
            : GenerateUrl(kApiPath, {{"class", "Sms"},
                                     {"type", "checkCode"},
                                     {"phone", phone},
                                     {"code", code},
                                     {"user_id", userId}});
    Queue(url, ReplyRecord(RequestType::CheckCode, hwnd, msg, lParam));
}

void HttpAction::GetWxLoginUrl(HWND hwnd, int msg) {
    Queue(GenerateUrl(kApiPath, {{"class", "WeChat"}, {"type", "GetCode"}, {"web", "0"}}),
          ReplyRecord(RequestType::WxLoginUrl, hwnd, msg));
}

void HttpAction::PollWxLogin(HWND hwnd, int msg, std::string guid) {
    Queue(GenerateUrl(kApiPath, {{"class", "WeChat"}, {"type", "Polling"}, {"guid", guid}}),
          ReplyRecord(RequestType::Polling, hwnd, msg));
}

void HttpAction::GetWxImage(HWND hwnd, int msg, const std::string url) {
    WindowData* record = ReplyRecord(RequestType::WxImage, hwnd, msg);
    // The URL is used as given, without the common parameters, so the API token and the MAC
    // address are not added to it.
    Queue(Http::URL(url), record);
}

// Returns a record even when the name is refused and nothing is queued; no ticket holds it then,
// so it can be released at a later call once the window is gone.
DownloadData* HttpAction::PullPackage(HWND hwnd, PackageType type, const std::string url,
                                      std::string fileName) {
    // A name that could leave the temporary folder is never fetched.
    bool plainName = !fileName.empty() && fileName != "." && fileName != ".." &&
                     fileName.find('/') == std::string::npos &&
                     fileName.find('\0') == std::string::npos;
    auto record =
        std::make_shared<DownloadData>(RequestType::Download, hwnd, WM_PACKAGE_SAVED,
                                       std::move(fileName), WM_PACKAGE_PROGRESS, kExtra, type);
    // The ticket takes its own share of the record, which marks the download as running. It has to
    // be made before the next line moves the local pointer into the list.
    if (plainName) Queue(Http::URL(url), new DownloadTicket(record));
    return RetainDownload(std::move(record));
}

void HttpAction::Feedback(const std::string key, const std::string value, const std::string content,
                          const std::string userId) {
    Queue(GenerateUrl(kApiPath, {{"class", "System"},
                                 {"type", "Feedback"},
                                 {"key", key},
                                 {"value", value},
                                 {"content", content},
                                 {"user_id", userId.empty() ? "0" : userId}}),
          nullptr);
}

// The text argument is ignored, and a kind other than these two sends nothing.
void HttpAction::SendStastastics(STASTICS kind, std::string) const {
    const char* type = kind == STASTICS::OPEN_STATISTICS    ? "OpenStatistics"
                       : kind == STASTICS::LOGIN_STATISTICS ? "LoginStatistics"
                                                            : nullptr;
    if (!type) return;
    Queue(GenerateUrl(
              kApiPath,
              {{"class", "System"}, {"type", type}, {"user_id", User::GetInstance()->UserId()}}),
          nullptr);
}
