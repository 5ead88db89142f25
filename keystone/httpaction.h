// The client of the server's API. Each request forms its URL, makes its
// request record and queues a GET with the network library; it returns at
// once. The answers come back on the network thread to Do and Progress,
// which post them to the window that asked (requestrecords.h).
#pragma once

#include <json/value.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "keystone/export.h"
#include "keystone/requestrecords.h"
#include "network/action.h"
#include "network/url.h"
#include "win/wintypes.h"

namespace Http {

class KEYSTONE_API ApixUrl {
public:
    ApixUrl();
    // The URL of a path below the API's base address (a setting; see the
    // README) with the attributes as its query.
    static const URL GenerateUrl(const std::string& path, const URL::AttribMap& attribs);
};

}  // namespace Http

class KEYSTONE_API HttpAction : public Http::Action {
public:
    enum NewestVersion : int {
        Manual = 0,     // the user asked; a dialog answers also when current
        Automatic = 1,  // the check at start
    };

    // The one instance, made on the first call (on the UI thread, before
    // any request) and never destroyed, since the network thread may still
    // answer while the program exits.
    static HttpAction* GetInstance();

    HttpAction(const HttpAction& other);
    HttpAction& operator=(const HttpAction& other);
    ~HttpAction() override;

    // The product code sent as "soft_type".
    void SoftType(const std::string code);
    std::string SoftType() const;

    // Every request to the API carries "mac_id", "ncryp", "packagename",
    // "soft_type", "token", "version" and "win_type"; each adds its own
    // pairs. Texts are UTF-8. A reply past 1 MiB is no reply: its transfer
    // ends as it passes the limit, as a failed one, and nobody hears of it.
    void GetConfig();
    void GetNewestVersion(HWND hwnd, int msg, NewestVersion kind) const;
    void GetUserInfo(HWND hwnd, int msg, const std::string userId) const;
    void GetSmsCode(HWND hwnd, int msg, std::string phone, int lParam);
    // "user_id" is sent only when userId is not empty.
    void CheckSmsCode(HWND hwnd, int msg, std::string phone, std::string code, int lParam,
                      std::string userId);
    void GetWxLoginUrl(HWND hwnd, int msg);
    void PollWxLogin(HWND hwnd, int msg, std::string guid);
    // Fetches the full URL unchanged; the reply comes under msg.
    void GetWxImage(HWND hwnd, int msg, const std::string url);
    // Downloads the full URL into the temporary folder under fileName (a
    // plain name: empty, "." and "..", and names with "/" are refused and
    // nothing is fetched), reporting WM_PACKAGE_PROGRESS and, once the file
    // is whole on disk, WM_PACKAGE_SAVED. The body goes to the file as it
    // arrives, up to 2 GiB. A failed, cancelled or larger download posts
    // nothing and leaves no file. The record lets the window cancel (see
    // requestrecords.h for how long it stays valid).
    DownloadData* PullPackage(HWND hwnd, PackageType type, const std::string url,
                              std::string fileName);
    // An empty user id is sent as "0". Nothing answers.
    void Feedback(const std::string key, const std::string value, const std::string content,
                  const std::string userId);
    // One request for each of the two kinds, none for another value.
    void SendStastastics(STASTICS kind, std::string unused) const;

    // Opens a reply message (its wParam): true with the JSON in root, the
    // response then left to the caller to delete; false with the reason in
    // error ("本地网络错误" for a failed transfer, "服务器异常" for a body that
    // is not JSON), the response already deleted.
    static bool ParseResponse(Json::Value& root, WPARAM wParam, std::wstring& error);

private:
    HttpAction();

    void Do(const Http::Task& task) override;
    int Progress(double totalTime, double dlTotal, double dlNow, double ulTotal, double ulNow,
                 const Http::Task& task) override;
    unsigned long long BodyLimit(const Http::Task& task) const override;
    bool Receive(const char* data, size_t length, Http::Task& task) override;

    Http::URL GenerateUrl(
        const std::string path,
        std::initializer_list<std::pair<const std::string, std::string>> pairs) const;
    Http::URL::AttribMap AppendStaticsData() const;

    std::string m_softType;
};
