#include "common/urldownloader.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "win/placefile.h"
#include "win/text.h"

namespace {

constexpr const char* kAgent = "DaveDA/1.0";
constexpr long kMaxRedirects = 10;

struct CurlCleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// The body's file, made with the first byte of the body, so that a URL that
// cannot be opened makes nothing.
struct Target {
    std::string path;
    long long maxBytes = 0;
    std::optional<win::PendingFile> file;
    long long received = 0;
    bool notCreated = false;

    bool Open() {
        if (!file) {
            file.emplace(path);
            notCreated = !*file;
        }
        return !notCreated;
    }
};

// A short count stops the transfer: no file, a body beyond the limit
// (however it comes), or a failed write.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* target = static_cast<Target*>(user);
    const size_t length = size * count;
    if (!target->Open()) return 0;
    if (static_cast<long long>(length) > target->maxBytes - target->received) return 0;
    target->received += static_cast<long long>(length);
    return win::WriteAll(target->file->fd(), data, length) ? length : 0;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

int UrlDownloader::Download(const CDuiString& url, const CDuiString& path) {
    return Download(url, path, DownloadLimits{});
}

int UrlDownloader::Download(const CDuiString& url, const CDuiString& path,
                            const DownloadLimits& limits) {
    InitCurlOnce();
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl) return -1;
    std::string narrowUrl = win::ToUtf8(url.str());
    Target target;
    target.path = win::ToUtf8(path.str());
    target.maxBytes = limits.maxBytes;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, narrowUrl.c_str());
    curl_easy_setopt(c, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.minBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &target);
    CURLcode result = curl_easy_perform(c);

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // No answer: the URL did not open.
    if (status == 0) return -1;
    // The server answered, but its folder takes no file of ours.
    if (target.notCreated) return 0;
    // Cut short, stalled, too large, or a redirect whose target could not be
    // reached: whatever arrived is dropped and the file stays as it was.
    if (result != CURLE_OK) return -1;
    // An empty body still leaves an empty file.
    if (!target.Open()) return 0;
    return target.file->Commit() ? 0 : -1;
}
