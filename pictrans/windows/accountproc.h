// The main window's controller for the signed-in user and the version
// check: the login button, the automatic version check one second after
// start, and the server replies that Keystone posts to the main window.
//
// The sign-in window, the account pop-up and what the replies lead to come
// with the account windows; until then those steps do nothing (see each
// member).
#pragma once

#include "duilib/duilib.h"
#include "keystone/requestrecords.h"

// The version-check timer (one-shot) and the user-information timer.
constexpr UINT_PTR kVersionTimer = 2;
constexpr UINT_PTR kUserInfoTimer = 0;

// Server replies posted to the main window, besides Keystone's
// WM_PACKAGE_SAVED (1231) with its PackageType.
constexpr UINT WM_NEWEST_VERSION_REPLY = 1225;
constexpr UINT WM_USER_INFO_REPLY = 1230;

class AccountProc {
public:
    // Sets g_lpAccountProc to the new controller.
    explicit AccountProc(DuiLib::CPaintManagerUI* pm);
    ~AccountProc() = default;

    // The login button by the stored user, and the version timer.
    void Start();
    void OnTimer(WPARAM id, LPARAM lParam);
    // 1 for the three replies, 0 for any other message.
    int HandleHttpMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // true: the user's round photo on the login button; false: log out and
    // show the default picture.
    void SetLoginButton(bool signedIn);
    void ShowLogin();
    void ShowUserInfo();

private:
    int OnNewestVersion(WPARAM reply, LPARAM kind);
    int OnUserInfo(WPARAM reply, LPARAM lParam);
    // wParam points to the saved path (narrow text), lParam is the
    // PackageType: an Avatar becomes the user's photo.
    int OnPhotoSaved(WPARAM path, LPARAM type);

    DuiLib::CPaintManagerUI* m_lpUI;
};

// The controller made last.
extern AccountProc* g_lpAccountProc;

// A round copy (transparent outside the ellipse) of the picture at source,
// written as PNG to target; false when the source does not load or the copy
// is not written.
bool MakeRoundImage(const DuiLib::CDuiString& source, const DuiLib::CDuiString& target);
