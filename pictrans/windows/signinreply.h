// What the two sign-in windows read alike from the server's sign-in replies.
#pragma once

#include <json/value.h>

#include <string>

#include "win/wintypes.h"

// Shared by both sign-in windows: the QR code's countdown timer, the
// seconds of a QR code and of the wait between code requests, the grey
// veil over a QR code that no longer counts (and its
// clear form), and the page values that code requests and checks carry.
constexpr UINT_PTR kQrTimer = 3;
constexpr int kCountdownSeconds = 60;
constexpr DWORD kNoVeil = 0x00939393;
constexpr DWORD kVeil = 0x33939393;
constexpr int kFromLoginPage = 1;
constexpr int kFromBindPage = 0;

// The reply with the QR code's address (its wParam): on success the poll
// key goes to guid and the picture is fetched as "<n>_loginqrcode.png", n
// the window class's own counter, which then grows; the picture arrives as
// WM_PACKAGE_SAVED with LoginQrCode. False (and nothing fetched) for a
// failed or unreadable reply or one without an address.
bool PullQrCode(HWND window, WPARAM reply, int& counter, std::string& guid);

// What a QR poll's reply (its wParam) says. A user it names is stored.
enum class PollResult {
    Unread,   // a failed transfer or a body that is not JSON: polling goes on
    Waiting,  // not scanned yet
    Failed,   // refused, failed, or a sign-in that names no user
    SignedIn,
    MustBindPhone,  // signed in, but the account has yet to bind a phone
};
PollResult ReadPollReply(WPARAM reply);

// What a code check's reply (its wParam) says. A user it signs in is
// stored; a refusal carries the server's "error_msg" (may be empty).
enum class CheckResult { Unread, Refused, SignedIn };
CheckResult ReadCheckReply(WPARAM reply, std::wstring& error);

// The QR picture on show: the file of the one before goes when another
// replaces it, and the last goes with the window.
class QrPicture {
public:
    QrPicture() = default;
    QrPicture(const QrPicture&) = delete;
    QrPicture& operator=(const QrPicture&) = delete;
    ~QrPicture() { Remove(); }

    // The saved path of WM_PACKAGE_SAVED (its wParam) as wide text.
    const std::wstring& Replace(WPARAM savedPath);

private:
    void Remove();
    std::wstring m_path;
};
