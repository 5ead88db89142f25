// The main window's controller for the signed-in user and the version
// check: the login button with the user's round photo, the user's
// information from the server, the sign-in window and the account pop-up,
// the automatic version check one second after start, and the road from a
// newer version to its running installer.
//
// The main window keeps one controller for its whole life; g_lpAccountProc
// designates it while it lives, so that the account pop-up never reaches a
// controller that is gone.
#pragma once

#include <string>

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
    // Clears g_lpAccountProc when it designates this controller.
    ~AccountProc();
    AccountProc(const AccountProc&) = delete;
    AccountProc& operator=(const AccountProc&) = delete;

    // The login button by the stored user, the signed-in user's
    // information, and the version timer.
    void Start();
    void OnTimer(WPARAM id, LPARAM lParam);
    // 1 for the three replies, 0 for any other message.
    int HandleHttpMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // true: the user's round photo on the login button; false: log out and
    // show the default picture.
    void SetLoginButton(bool signedIn);
    // The sign-in window, modal; after a sign-in the user's information.
    void ShowLogin();
    // The account pop-up under the login button; returns at once.
    void ShowUserInfo();

    // The download window's callbacks. OnDownloadClose asks whether to stop
    // the update and, when the user confirms, cancels the download and
    // closes the window. OnDownloadDone starts the installer when its
    // signature by the project's key verifies, with elevation, and only
    // when no one but root can change the helper, its key or a folder
    // above them; after a start the option pages are saved and the program
    // ends; otherwise (a failed download too, which brings an empty path)
    // the user is sent to the official site and the program goes on.
    static UINT OnDownloadClose(const std::wstring& question, HWND window, DownloadData* record);
    static void OnDownloadDone(HWND window, const std::string& path, PackageType type);

private:
    int OnNewestVersion(WPARAM reply, LPARAM kind);
    int OnUserInfo(WPARAM reply, LPARAM lParam);
    // wParam points to the saved path (narrow text), lParam is the
    // PackageType: an Avatar becomes the user's photo.
    int OnPhotoSaved(WPARAM path, LPARAM type);
    // The download of the installer at url; its window's modal result.
    UINT OpenDownload(const std::string& url);

    DuiLib::CPaintManagerUI* m_lpUI;
};

// The main window's controller while it lives, else null.
extern AccountProc* g_lpAccountProc;

// A round copy (transparent outside the ellipse) of the picture at source,
// written as PNG to target; false when the source does not load or the copy
// is not written.
bool MakeRoundImage(const DuiLib::CDuiString& source, const DuiLib::CDuiString& target);
// The round copy of the stored user's photo, made anew; its path (which
// names no file when the photo does not load).
DuiLib::CDuiString MakeRoundPhoto();

// How the program ends once the installer has started: at once, with the
// code given (a test records it instead); null restores that.
void SetProgramExitForTests(void (*exitProgram)(int));
// The installer helper that runs the update as root: "pictrans-install"
// beside the program, unless a test names a copy of its own beside its own
// key (empty restores it). Either is run only from a folder of root's
// alone.
void SetInstallHelperForTests(const std::wstring& path);
