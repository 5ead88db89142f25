#include "common/urldownloader.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "win/handles.h"
#include "win/text.h"

namespace {

constexpr const char* kAgent = "DaveDA/1.0";
constexpr long kMaxRedirects = 10;
constexpr long kConnectTimeoutSeconds = 30;
// A transfer slower than this for that long counts as broken off.
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 60;
constexpr curl_off_t kMaxBodyBytes = 2ll << 30;

struct CurlCleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// The file is opened with the first byte of the body, so that a URL that
// cannot be opened leaves an existing file alone.
struct Target {
    std::string path;
    win::UniqueFile file;
    bool opened = false;

    void Open() {
        if (opened) return;
        opened = true;
        file.reset(std::fopen(path.c_str(), "wb"));
    }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* target = static_cast<Target*>(user);
    target->Open();
    // Without a file nothing more is read.
    if (!target->file) return 0;
    std::fwrite(data, size, count, target->file.get());
    return size * count;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

int UrlDownloader::Download(const CDuiString& url, const CDuiString& path) {
    InitCurlOnce();
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl) return -1;
    std::string narrowUrl = win::ToUtf8(url.str());
    Target target{win::ToUtf8(path.str()), nullptr, false};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, narrowUrl.c_str());
    curl_easy_setopt(c, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, kMaxBodyBytes);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &target);
    CURLcode result = curl_easy_perform(c);

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // No answer, or only a redirect whose target could not be reached: the
    // URL did not open, and an existing file stays as it was.
    if (status == 0 || (status / 100 == 3 && result != CURLE_OK)) return -1;
    // The server answered: an empty body still leaves an empty file.
    target.Open();
    return 0;
}
