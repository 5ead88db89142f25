#include "pictrans/windows/accountproc.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/pathsplit.h"
#include "keystone/httpaction.h"
#include "keystone/user.h"
#include "network/response.h"
#include "pictrans/windows/mainwnd.h"
#include "win/tempdir.h"
#include "win/text.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;

AccountProc* g_lpAccountProc = nullptr;

namespace {

constexpr const wchar_t* kLoginButton = L"btnlogin";
constexpr const wchar_t* kSignedOutImage = L"file='img/userimagefore.png' source='0,0,41,45' dest='6,4,32,32'";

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

// A reply's JSON; the response is freed either way.
bool ReadReply(WPARAM reply, Json::Value* root = nullptr) {
    Json::Value parsed;
    std::wstring error;
    if (!HttpAction::ParseResponse(parsed, reply, error)) return false;
    delete reinterpret_cast<Http::Response*>(reply);
    if (root) *root = std::move(parsed);
    return true;
}

}  // namespace

bool MakeRoundImage(const CDuiString& source, const CDuiString& target) {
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

AccountProc::AccountProc(DuiLib::CPaintManagerUI* pm) : m_lpUI(pm) { g_lpAccountProc = this; }

void AccountProc::Start() {
    const bool signedIn = !User::GetInstance()->IsUnlog();
    SetLoginButton(signedIn);
    // The user-information request of a signed-in user goes out here once
    // Keystone has its server client.
    win::SetTimer(MainHwnd(), kVersionTimer, 1000);
}

void AccountProc::OnTimer(WPARAM id, LPARAM) {
    if (id == kVersionTimer) {
        win::KillTimer(MainHwnd(), kVersionTimer);
        // The automatic version request (HttpAction::GetNewestVersion with
        // Automatic) goes out here once Keystone has its server client.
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

// The window owns every reply that reaches it: each is read and freed here.
// What the answers lead to (the update question, the user's data) comes
// with the account windows.
int AccountProc::OnNewestVersion(WPARAM reply, LPARAM) {
    ReadReply(reply);
    return 0;
}

int AccountProc::OnUserInfo(WPARAM reply, LPARAM) {
    ReadReply(reply);
    return 0;
}

int AccountProc::OnPhotoSaved(WPARAM path, LPARAM type) {
    if (static_cast<PackageType>(type) != Avatar || !path) return 0;
    User::GetInstance()->NickPhotoPath(*reinterpret_cast<const std::string*>(path));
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
    const CDuiString photo(win::FromUtf8(User::GetInstance()->NickPhotoPath()));
    const CDuiString round = RoundCopyPath(photo);
    MakeRoundImage(photo, round);
    if (button)
        button->SetAttribute(L"normalimage", L"file='" + round + L"' source='0,0,132,132' dest='6,4,34,32'");
    if (CControlUI* small = m_lpUI->FindControl(L"testtestbtnd"))
        small->SetAttribute(L"foreimage", L"file='" + photo + L"' source='0,0,14,14' dest='0,0,28,28'");
}

// The sign-in window and the account pop-up come with the account windows.
void AccountProc::ShowLogin() {}
void AccountProc::ShowUserInfo() {}
