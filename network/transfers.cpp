#include "network/transfers.h"

#include <algorithm>
#include <limits>

#include "network/taskqueue.h"

namespace Http {

namespace {

// A server that never connects, never answers or stalls (moves fewer than
// kStallBytesPerSecond for kStallSeconds) ends its transfer with libcurl's
// time-out result instead of holding it for ever.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallSeconds = 60;
constexpr long kStallBytesPerSecond = 1024;

// A short count ends the transfer with libcurl's write error: a piece past
// the limit is refused before anything keeps it.
size_t WriteCallback(char* data, size_t size, size_t count, void* userp) {
    auto* intake = static_cast<Transfers::Intake*>(userp);
    const size_t length = size * count;
    if (length > intake->limit - intake->received) return 0;
    Action* action = intake->task->GetAction();
    // Without an action nobody reads the body.
    if (action && !action->Receive(data, length, *intake->task)) return 0;
    intake->received += length;
    return length;
}

// libcurl's count is signed.
curl_off_t MaxFileSize(unsigned long long limit) {
    constexpr auto kLargest =
        static_cast<unsigned long long>(std::numeric_limits<curl_off_t>::max());
    return static_cast<curl_off_t>(std::min(limit, kLargest));
}

int ProgressCallback(void* userp, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* task = static_cast<Task*>(userp);
    Action* action = task->GetAction();
    if (!action) return 0;
    double totalTime = 0.0;
    curl_easy_getinfo(static_cast<CURL*>(task->Curl()), CURLINFO_TOTAL_TIME, &totalTime);
    return action->Progress(totalTime, static_cast<double>(dlTotal), static_cast<double>(dlNow),
                            0.0, 0.0, *task);
}

}  // namespace

void CompleteTask(Task& task, CURLcode result) {
    task.CurlCode(result);
    task.Curl(nullptr);
    if (Action* action = task.GetAction()) action->Do(task);
    EraseTask(task.Id());
}

void Transfers::StartNext() {
    UniqueEasy easy(curl_easy_init());
    Task* task = FindUnhandled();
    if (!task) return;
    if (!easy) {
        ClearUnhandled(*task);
        CompleteTask(*task, CURLE_FAILED_INIT);
        return;
    }
    CURL* handle = easy.get();
    Transfer& transfer = m_running[handle];
    transfer.easy = std::move(easy);
    task->Curl(handle);
    if (task->Type() == Request::POST && !AttachForm(transfer, *task)) {
        m_running.erase(handle);
        ClearUnhandled(*task);
        CompleteTask(*task, CURLE_OUT_OF_MEMORY);
        return;
    }
    SetOptions(transfer, *task);
    ClearUnhandled(*task);
    const CURLMcode added = curl_multi_add_handle(m_multi, handle);
    if (added != CURLM_OK) {
        m_running.erase(handle);
        CompleteTask(*task, added == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT);
    }
}

bool Transfers::AttachForm(Transfer& transfer, Task& task) {
    CURL* easy = transfer.easy.get();
    transfer.form.reset(curl_mime_init(easy));
    if (!transfer.form) return false;
    for (const UploadedData& field : task.Uploadeddatas()) {
        curl_mimepart* part = curl_mime_addpart(transfer.form.get());
        if (!part || curl_mime_name(part, field.Key().c_str()) != CURLE_OK) return false;
        if (field.Field() == UploadedData::FILEPATH) {
            // A file that cannot be read fails the transfer when its turn
            // comes, with libcurl's read error.
            (void)curl_mime_filedata(part, field.Value().c_str());
        } else if (curl_mime_data(part, field.Value().data(), field.Value().size()) != CURLE_OK) {
            return false;
        }
    }
    // An empty Expect header: the body goes at once, without waiting for a
    // 100 reply.
    transfer.headers.reset(curl_slist_append(nullptr, "Expect:"));
    if (!transfer.headers) return false;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers.get());
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.form.get());
    return true;
}

void Transfers::SetOptions(Transfer& transfer, Task& task) {
    CURL* easy = transfer.easy.get();
    const Action* action = task.GetAction();
    transfer.intake = {&task, action ? action->BodyLimit(task) : Action::kMaxBodyBytes, 0};
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &task);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer.intake);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, ProgressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &task);
    curl_easy_setopt(easy, CURLOPT_HEADER, 0L);
    // Download URLs come from server replies: no local files or other
    // protocols behind them.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, MaxFileSize(transfer.intake.limit));
    task.Url().Escape(easy);
    curl_easy_setopt(easy, CURLOPT_URL, task.Url().ToString().c_str());
}

void Transfers::FinishDone() {
    int left = -1;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message dies with its handle: take what it says first.
        Finish(message->easy_handle, message->data.result);
    }
}

void Transfers::Finish(CURL* easy, CURLcode result) {
    void* privateData = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
    Task& task = *static_cast<Task*>(privateData);
    curl_multi_remove_handle(m_multi, easy);
    m_running.erase(easy);
    CompleteTask(task, result);
}

}  // namespace Http
