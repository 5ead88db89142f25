// The answering half of HttpAction: what the network thread reports, turned
// into files, User fields and posted messages; and the opening of a reply on
// the window's side.
#include <json/reader.h>

#include <memory>

#include "common/downloadlimits.h"
#include "keystone/downloadrecords.h"
#include "keystone/httpaction.h"
#include "keystone/replyfields.h"
#include "keystone/user.h"
#include "network/task.h"

namespace {

// An API reply is a few fields; a body larger than this is not one.
constexpr unsigned int kMaxReplyBytes = 1u << 20;
constexpr wchar_t kTransferFailed[] = L"本地网络错误";
constexpr wchar_t kNotJson[] = L"服务器异常";

// The reader's default features (comments allowed, any value at the top),
// with its bound on nesting, so that no reply can exhaust the stack.
bool ParseReply(const Http::Memory& body, Json::Value& root) {
    if (body.Size() > kMaxReplyBytes || (body.Size() && !body.MemoryAddr())) return false;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* begin = body.Size() ? body.MemoryAddr() : "";
    std::string errors;
    // The reader throws where a reply nests deeper than its bound.
    try {
        return reader->parse(begin, begin + body.Size(), &root, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

void ApplyConfig(const Json::Value& root) {
    if (!ReplyField::Flag(root, "success")) return;
    const Json::Value& result = ReplyField::Member(root, "result");
    User* user = User::GetInstance();
    user->Domain(ReplyField::Text(result, "domain"));
    user->UserInfoUrl(ReplyField::Text(result, "user_info_url"));
    user->NeedBingPhone(ReplyField::Flag(result, "binding_phone"));
}

void ReleaseResponse(WPARAM wParam, LPARAM) { delete reinterpret_cast<Http::Response*>(wParam); }
void ReleasePath(WPARAM wParam, LPARAM) { delete reinterpret_cast<std::string*>(wParam); }
void ReleaseProgress(WPARAM wParam, LPARAM) { delete reinterpret_cast<ProgressInfo*>(wParam); }

// Gives the whole body's file its name in the temporary folder and tells
// the window where; false when it could not be named.
bool SaveDownload(DownloadTicket& ticket) {
    auto path = std::make_unique<std::string>(ticket.File().Place());
    if (path->empty()) return false;
    const DownloadData& record = ticket.Record();
    win::PostMessageW(record.hwnd, static_cast<UINT>(record.msg),
                      reinterpret_cast<WPARAM>(path.release()), record.lParam, ReleasePath,
                      win::PayloadOwner::Layer);
    return true;
}

// A window that waits for a download would otherwise wait for ever; the
// one that cancelled it knows already.
void ReportFailedDownload(const DownloadData& record) {
    if (!record.cancel) win::PostMessageW(record.hwnd, WM_PACKAGE_FAILED, 0, record.lParam);
}

void Reply(const WindowData& record, const Http::Task& task, bool json) {
    if (!json) {
        win::PostMessageW(record.hwnd, WM_REPLY_NOT_JSON, 0, 0);
        return;
    }
    auto copy = std::make_unique<Http::Response>(static_cast<const Http::Response&>(task));
    win::PostMessageW(record.hwnd, static_cast<UINT>(record.msg),
                      reinterpret_cast<WPARAM>(copy.release()), record.lParam, ReleaseResponse);
}

}  // namespace

void HttpAction::Do(const Http::Task& task) {
    Http::UserRecord* record = task.UserData();
    if (!record) return;
    const Http::Memory& body = task;
    if (auto* ticket = dynamic_cast<DownloadTicket*>(record)) {
        if (task.CurlCode() != CURLE_OK || !SaveDownload(*ticket))
            ReportFailedDownload(ticket->Record());
        return;
    }
    if (task.CurlCode() != CURLE_OK) return;
    const auto* data = dynamic_cast<const UserData*>(record);
    if (!data) return;
    Json::Value root;
    bool json = ParseReply(body, root);
    if (data->type == RequestType::Config) {
        if (json) ApplyConfig(root);
        return;
    }
    if (const auto* window = dynamic_cast<const WindowData*>(data)) Reply(*window, task, json);
}

int HttpAction::Progress(double totalTime, double dlTotal, double dlNow, double, double,
                         const Http::Task& task) {
    const Http::UserRecord* record = task.UserData();
    if (const auto* ticket = dynamic_cast<const DownloadTicket*>(record)) {
        const DownloadData& download = ticket->Record();
        // A copy for each message, so that no later report changes what a
        // window is reading.
        win::PostMessageW(download.hwnd, static_cast<UINT>(download.progressMsg),
                          reinterpret_cast<WPARAM>(new ProgressInfo(totalTime, dlNow, dlTotal)), 0,
                          ReleaseProgress, win::PayloadOwner::Layer);
        return download.cancel ? 1 : 0;
    }
    const auto* data = dynamic_cast<const UserData*>(record);
    return data && data->cancel ? 1 : 0;
}

unsigned long long HttpAction::BodyLimit(const Http::Task& task) const {
    if (dynamic_cast<const DownloadTicket*>(task.UserData())) return kMaxDownloadBytes;
    return kMaxReplyBytes;
}

bool HttpAction::Receive(const char* data, size_t length, Http::Task& task) {
    // A download goes to its file, an API reply into the task's body.
    if (auto* ticket = dynamic_cast<DownloadTicket*>(task.UserData()))
        return ticket->File().Write(data, length);
    return Http::Action::Receive(data, length, task);
}

bool HttpAction::ParseResponse(Json::Value& root, WPARAM wParam, std::wstring& error) {
    std::unique_ptr<Http::Response> response(reinterpret_cast<Http::Response*>(wParam));
    if (!response || response->CurlCode() != CURLE_OK) {
        error = kTransferFailed;
        return false;
    }
    if (!ParseReply(*response, root)) {
        error = kNotJson;
        return false;
    }
    // Left to the caller, who reads it and deletes it.
    response.release();
    return true;
}
