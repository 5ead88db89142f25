#include "pictrans/windows/accountproc.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/filehelpers.h"
#include "common/filesignature.h"
#include "common/pathsplit.h"
#include "common/rootonly.h"
#include "keystone/httpaction.h"
#include "keystone/replyfields.h"
#include "keystone/user.h"
#include "keystone/utf8.h"
#include "keystone/versioninfo.h"
#include "pictrans/windows/apptheme.h"
#include "pictrans/windows/downloadwnd.h"
#include "pictrans/windows/loginuserinfo.h"
#include "pictrans/windows/mainwnd.h"
#include "pictrans/windows/messagewnd.h"
#include "pictrans/windows/newloginwnd.h"
#include "pictrans/windows/settingsproc.h"
#include "pictrans/windows/versionneedupdate.h"
#include "pictrans/windows/versionnoneedupdate.h"
#include "pictrans/windows/windowids.h"
#include "process/cmdline.h"
#include "win/shell.h"
#include "win/tempdir.h"
#include "win/text.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;

AccountProc* g_lpAccountProc = nullptr;

namespace {

constexpr const wchar_t* kLoginButton = L"btnlogin";
constexpr const wchar_t* kSignedOutImage = L"file='img/userimagefore.png' source='0,0,41,45' dest='6,4,32,32'";
constexpr UINT kUserInfoPeriod = 60000;
constexpr wchar_t kCancelQuestion[] = L"请勿退出更新,否则程序将自动退出。是否退出。";
constexpr char kSignatureSuffix[] = ".sig";
// Beside the program; pkexec runs it as root. It trusts the key beside it.
constexpr wchar_t kInstallHelper[] = L"pictrans-install";

void ExitAtOnce(int code) {
    std::fflush(nullptr);
    // As ExitProcess: no destructors, which the network thread might meet.
    std::_Exit(code);
}
void (*g_exitProgram)(int) = ExitAtOnce;

HWND MainHwnd() { return g_lpMainWnd ? g_lpMainWnd->GetHWND() : nullptr; }

// Where the round copy of a photo goes: a folder of the user's own, since
// the program's folder need not be writable and the photo itself may lie
// in the private temporary folder under the same name.
CDuiString RoundCopyPath(const CDuiString& photo) {
    std::wstring folder = win::PrivateTempDir();
    if (folder.empty()) return CDuiString();
    folder += L"round/";
    std::error_code ec;
    std::filesystem::create_directory(win::ToUtf8(folder), ec);
    return CDuiString(folder) + FileNameOf(photo);
}

// Only what the program itself downloaded is removed: the stored path
// comes from the config file, which anyone may have edited.
void RemoveOwnDownload(const std::string& path) {
    const std::string temp = win::ToUtf8(win::PrivateTempDir());
    if (path.empty() || temp.empty() || path.compare(0, temp.size(), temp) != 0 ||
        path.find("/../") != std::string::npos)
        return;
    std::remove(path.c_str());
    std::remove(win::ToUtf8(RoundCopyPath(CDuiString(win::FromUtf8(path))).str()).c_str());
}

// The installer's file name by the kind the server's address names: a
// Debian package, or else a program or script that installs.
std::string InstallerFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const std::string deb = ".deb";
    const bool package = path.size() >= deb.size() && path.compare(path.size() - deb.size(), deb.size(), deb) == 0;
    return package ? "update.deb" : "update.run";
}

std::wstring& InstallHelperOfTests() {
    static std::wstring path;
    return path;
}

// Runs the installer as the administrator; ShellExecuteW's value. The
// helper checks the signature again, as root, on a copy that only root can
// change, and runs that copy: the file here stays the user's, and another
// program of the user's may replace it while the password is asked.
INT_PTR StartInstaller(const std::wstring& installer) {
    const std::wstring helper =
        InstallHelperOfTests().empty() ? GetExeDir().str() + kInstallHelper : InstallHelperOfTests();
    // Were the helper, its key or a folder above them open to another user
    // (a build or an unpacked tree of the user's own), a program of that
    // user's could swap one while the password is asked and have its own
    // code run as root.
    if (TrustedKeyBeside(win::ToUtf8(helper)).empty()) return SE_ERR_ACCESSDENIED;
    const std::wstring parameters = win::QuoteArgument(installer);
    return win::ShellExecuteW(nullptr, L"runas", helper.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace

void SetProgramExitForTests(void (*exitProgram)(int)) { g_exitProgram = exitProgram ? exitProgram : ExitAtOnce; }

void SetInstallHelperForTests(const std::wstring& path) { InstallHelperOfTests() = path; }

bool MakeRoundImage(const CDuiString& source, const CDuiString& target) {
    if (source.IsEmpty() || target.IsEmpty()) return false;
    const QImage picture(QString::fromStdWString(source.str()));
    if (picture.width() == 0 || picture.height() == 0 || target.IsEmpty()) return false;
    QImage round(picture.size(), QImage::Format_ARGB32);
    round.fill(Qt::transparent);
    {
        QPainter painter(&round);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath ellipse;
        ellipse.addEllipse(0, 0, picture.width(), picture.height());
        painter.fillPath(ellipse, QBrush(picture));
    }
    QSaveFile file(QString::fromStdWString(target.str()));
    return file.open(QIODevice::WriteOnly) && round.save(&file, "PNG") && file.commit();
}

CDuiString MakeRoundPhoto() {
    const CDuiString photo(Utf8::AnsiToUtf16(User::GetInstance()->NickPhotoPath()));
    const CDuiString round = RoundCopyPath(photo);
    MakeRoundImage(photo, round);
    return round;
}

AccountProc::AccountProc(DuiLib::CPaintManagerUI* pm) : m_lpUI(pm) { g_lpAccountProc = this; }

AccountProc::~AccountProc() {
    if (g_lpAccountProc == this) g_lpAccountProc = nullptr;
}

void AccountProc::Start() {
    const bool signedIn = !User::GetInstance()->IsUnlog();
    SetLoginButton(signedIn);
    if (signedIn)
        HttpAction::GetInstance()->GetUserInfo(MainHwnd(), WM_USER_INFO_REPLY, User::GetInstance()->UserId());
    win::SetTimer(MainHwnd(), kVersionTimer, 1000);
}

void AccountProc::OnTimer(WPARAM id, LPARAM) {
    if (id == kVersionTimer) {
        win::KillTimer(MainHwnd(), kVersionTimer);
        HttpAction::GetInstance()->GetNewestVersion(MainHwnd(), WM_NEWEST_VERSION_REPLY, HttpAction::Automatic);
    } else if (id == kUserInfoTimer) {
        HttpAction::GetInstance()->GetUserInfo(MainHwnd(), WM_USER_INFO_REPLY, User::GetInstance()->UserId());
    }
}

int AccountProc::HandleHttpMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NEWEST_VERSION_REPLY:
        OnNewestVersion(wParam, lParam);
        return 1;
    case WM_USER_INFO_REPLY:
        OnUserInfo(wParam, lParam);
        return 1;
    case WM_PACKAGE_SAVED:
        OnPhotoSaved(wParam, lParam);
        return 1;
    default:
        return 0;
    }
}

// Only "success" and "url" count: the server decides whether a version is
// newer, the program compares none.
int AccountProc::OnNewestVersion(WPARAM reply, LPARAM kind) {
    Json::Value root;
    if (!ReplyField::Open(reply, root)) return 0;
    if (!ReplyField::Flag(root, "success")) {
        if (kind == HttpAction::Manual) {
            VersionNoNeedUpdate current;
            if (current.Create(MainHwnd(), L"version", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST)) {
                current.CenterWindow();
                current.ShowModal();
            }
        }
        return 0;
    }
    const std::string url = ReplyField::Text(root, "url");
    VersionNeedUpdate offer;
    if (!offer.Create(MainHwnd(), L"软件升级", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST)) return 0;
    offer.CenterWindow();
    if (offer.ShowModal() != 1 || url.empty()) return 0;
    return static_cast<int>(OpenDownload(url));
}

UINT AccountProc::OpenDownload(const std::string& url) {
    auto* download = new DownloadWnd(url, InstallerFileName(url), 0);
    const std::wstring title = std::wstring(L"新版") + VersionInfo::GetInstance()->ProductName() + L"下载";
    download->SetCallbacks(title, &AccountProc::OnDownloadDone, [](HWND window, DownloadData* record) {
        return OnDownloadClose(kCancelQuestion, window, record);
    });
    if (!download->Create(MainHwnd(), L"升级", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW)) {
        delete download;
        return 0;
    }
    download->CenterWindow();
    return download->ShowModal();  // the window is gone when this returns
}

UINT AccountProc::OnDownloadClose(const std::wstring& question, HWND window, DownloadData* record) {
    const UINT answer = ShowMessageWnd(window, question.c_str(), L"提示", 1);
    if (answer == ID_MSGWND_CANCEL) {
        // The record lives as long as its window does.
        if (record) record->cancel = true;
        win::PostMessageW(window, WM_DOWNLOAD_CLOSE, 0, 0);
    }
    return answer;
}

void AccountProc::OnDownloadDone(HWND window, const std::string& path, PackageType) {
    // An empty path: the download failed, and there is nothing to start.
    bool started = false;
    if (!path.empty()) {
        const std::wstring installer = Utf8::AnsiToUtf16(path);
        const std::wstring signature = installer + win::FromUtf8(kSignatureSuffix);
        started = VerifyFileSignature(CDuiString(installer), CDuiString(signature), ProgramSigningKeyPath()) &&
                  StartInstaller(installer) > 32;
        // The installer has run its course (or must not run at all).
        std::remove(path.c_str());
        std::remove((path + kSignatureSuffix).c_str());
    }
    if (started) {
        // What the user chose on the pages outlives the program.
        if (g_lpMainWnd) SettingsProc(g_lpMainWnd, g_lpMainUI).Save();
        g_exitProgram(0);
        // Only a test's exit comes back here.
        win::PostMessageW(window, WM_DOWNLOAD_CLOSE, 0, 0);
        return;
    }
    const CDuiString site = AppTheme::Instance().GetOfficialSiteUrl();
    const CDuiString text = L"请点击确定到官网" + site + L"下载最新版";
    ShowMessageWnd(window, text, L"更新出现新错误", 3);
    if (!site.IsEmpty()) win::ShellExecuteW(nullptr, nullptr, site, nullptr, nullptr, SW_SHOW);
    win::PostMessageW(window, WM_DOWNLOAD_CLOSE, 0, 0);
}

int AccountProc::OnUserInfo(WPARAM reply, LPARAM) {
    Json::Value root;
    if (!ReplyField::Open(reply, root) || !ReplyField::Flag(root, "success")) return 0;
    const Json::Value& result = ReplyField::Member(root, "result");
    // A reply that names no user is a failure: storing its empty id would
    // sign the user out. The id may come as a number.
    const std::string userId = ReplyField::IdText(result, "uid");
    if (userId.empty()) return 0;
    User* user = User::GetInstance();
    user->UserId(userId);
    user->Username(ReplyField::Text(result, "username"));
    user->Nickname(Utf8::Utf16ToAnsi(ReplyField::WideText(result, "nickname")));
    user->Openkey(ReplyField::Text(result, "open_key"));
    user->Openid(ReplyField::Text(result, "open_id"));
    user->SaveConfig();
    static int photos = 0;
    const std::string name = std::to_string(photos++) + "_wximage.png";
    HttpAction::GetInstance()->PullPackage(MainHwnd(), PackageType::Avatar, ReplyField::Text(result, "photo"), name);
    HttpAction::GetInstance()->SendStastastics(LOGIN_STATISTICS, user->UserId());
    SetLoginButton(true);
    return 0;
}

int AccountProc::OnPhotoSaved(WPARAM path, LPARAM type) {
    if (type != PackageType::Avatar || !path) return 0;
    const std::string saved = *reinterpret_cast<const std::string*>(path);
    User* user = User::GetInstance();
    const std::string old = user->NickPhotoPath();
    user->NickPhotoPath(saved);
    if (old != saved) RemoveOwnDownload(old);
    SetLoginButton(true);
    return 0;
}

void AccountProc::SetLoginButton(bool signedIn) {
    CControlUI* button = m_lpUI ? m_lpUI->FindControl(kLoginButton) : nullptr;
    if (!signedIn) {
        win::KillTimer(MainHwnd(), kUserInfoTimer);
        User::GetInstance()->Logout();
        if (button) {
            button->SetAttribute(L"align", L"right");
            button->SetAttribute(L"normalimage", kSignedOutImage);
        }
        return;
    }
    const CDuiString round = MakeRoundPhoto();
    if (button)
        button->SetAttribute(L"normalimage", L"file='" + round + L"' source='0,0,132,132' dest='6,4,34,32'");
    CControlUI* small = m_lpUI ? m_lpUI->FindControl(L"testtestbtnd") : nullptr;
    if (small) {
        const CDuiString photo(Utf8::AnsiToUtf16(User::GetInstance()->NickPhotoPath()));
        small->SetAttribute(L"foreimage", L"file='" + photo + L"' source='0,0,14,14' dest='0,0,28,28'");
    }
}

void AccountProc::ShowLogin() {
    NewLoginWnd login;
    if (!login.Create(MainHwnd(), L"dd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW)) return;
    login.CenterWindow();
    const UINT result = login.ShowModal();
    if (result == 0) {
        HttpAction::GetInstance()->GetUserInfo(MainHwnd(), WM_USER_INFO_REPLY, User::GetInstance()->UserId());
        win::SetTimer(MainHwnd(), kUserInfoTimer, kUserInfoPeriod);
    } else if (result == 2) {
        User::GetInstance()->Logout();
    }
}

void AccountProc::ShowUserInfo() {
    auto* popup = new LoginUserinfo;
    const std::wstring caption = std::wstring(VersionInfo::GetInstance()->ProductName()) + L"软件";
    if (!popup->Create(MainHwnd(), caption.c_str(), WS_OVERLAPPEDWINDOW & ~WS_VISIBLE, 0)) {
        delete popup;
        return;
    }
    RECT main{};
    win::GetWindowRect(MainHwnd(), &main);
    RECT button{};
    if (CControlUI* login = m_lpUI ? m_lpUI->FindControl(kLoginButton) : nullptr) button = login->GetPos();
    RECT client{};
    win::GetClientRect(popup->GetHWND(), &client);
    win::MoveWindow(popup->GetHWND(), main.left + button.right - 20, main.top + button.bottom - 50,
                    client.right - client.left, client.bottom - client.top, TRUE);
    // It takes the focus, so that a click anywhere else closes it.
    popup->ShowWindow(true, true);
}
