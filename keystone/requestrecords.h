// What a server request carries through the network library (its request
// record), and the messages that bring the answers to the windows.
//
// Ownership: a UserData or WindowData belongs to the network library from the
// moment its request is queued and is released when the request ends. The
// DownloadData that HttpAction::PullPackage returns stays valid for as long
// as its window lives, and at least until its download has ended, so the
// window may set its cancel flag at any time without meeting freed memory.
#pragma once

#include <atomic>
#include <string>

#include "keystone/export.h"
#include "network/userrecord.h"
#include "win/message.h"
#include "win/wintypes.h"

enum RequestType : int {
    Upgrade = 0,
    Download = 1,
    UserInfo = 2,
    Config = 6,
    SmsCode = 7,
    CheckCode = 8,
    WxImage = 9,
    Polling = 10,
    WxLoginUrl = 11,
};

// What HttpAction::PullPackage fetches; the lParam of WM_PACKAGE_SAVED.
enum PackageType : int {
    Installer = 0,
    Avatar = 1,
    LoginQrCode = 2,
};

enum STASTICS : int {
    OPEN_STATISTICS = 0,
    LOGIN_STATISTICS = 1,
};

// The messages whose numbers Keystone fixes. The replies to the other
// requests come under the number their caller gives (1225 to 1230 in the
// program).
//
// WM_PACKAGE_SAVED: wParam is a const std::string* with the saved file's
// full path in the temporary folder, lParam the PackageType.
// WM_PACKAGE_PROGRESS: wParam is a const ProgressInfo*, lParam 0.
// Both point to a copy made for that one message, which the message layer
// releases when the window's handler returns: read it there, keep no
// pointer to it.
// WM_REPLY_NOT_JSON: the reply to a request with a window did not parse;
// wParam and lParam 0.
// WM_PACKAGE_FAILED: a download failed (its transfer, or saving its file)
// and nothing will be saved; wParam 0, lParam the PackageType. A download
// that its window cancelled ends without it.
// Every other reply carries a new Http::Response* as wParam, which the
// receiving window owns (see HttpAction::ParseResponse).
constexpr UINT WM_PACKAGE_SAVED = WM_USER + 207;
constexpr UINT WM_PACKAGE_PROGRESS = WM_USER + 208;
constexpr UINT WM_REPLY_NOT_JSON = WM_USER + 209;
constexpr UINT WM_PACKAGE_FAILED = WM_USER + 211;

class KEYSTONE_API UserData : public Http::UserRecord {
public:
    explicit UserData(RequestType type);
    UserData& operator=(const UserData& other);
    ~UserData() override;

    RequestType type;
    // Set by the window that owns a running download to end it; read by
    // the network thread.
    std::atomic<bool> cancel;
};

class KEYSTONE_API WindowData : public UserData {
public:
    WindowData(RequestType type, HWND hwnd, int msg, int progressMsg, unsigned int extra,
               long lParam);
    WindowData& operator=(const WindowData& other);
    ~WindowData() override;

    HWND hwnd;
    int msg;
    int progressMsg;
    unsigned int extra;
    long lParam;
};

class KEYSTONE_API DownloadData : public WindowData {
public:
    DownloadData(RequestType type, HWND hwnd, int msg, std::string fileName, int progressMsg,
                 unsigned int extra, long lParam);
    ~DownloadData() override;

    // The saved file's name in the temporary folder.
    std::string fileName;
};

struct KEYSTONE_API ProgressInfo {
    ProgressInfo(double elapsed, double received, double total);
    // The three figures 0.
    ProgressInfo();
    ProgressInfo(const ProgressInfo& other);
    ProgressInfo& operator=(const ProgressInfo& other);

    double elapsed;   // seconds since the transfer started
    double received;  // bytes so far
    double total;     // bytes expected; 0 until known
};
