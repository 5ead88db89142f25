#include "pictrans/app/entry.h"

#include <cstdio>
#include <memory>

#include "duilib/core/messageloop.h"
#include "duilib/duilib.h"
#include "keystone/httpaction.h"
#include "keystone/user.h"
#include "keystone/versioninfo.h"
#include "pictrans/app/filedialogservice.h"
#include "pictrans/app/messagefilter.h"
#include "pictrans/windows/apptheme.h"
#include "pictrans/windows/mainwnd.h"
#include "pictrans/windows/windowids.h"
#include "win/instancelock.h"
#include "win/tempdir.h"
#include "win/text.h"
#include "win/userplaces.h"

using DuiLib::CPaintManagerUI;
using DuiLib::CResourceManager;

namespace {

// The server client's start: its product code, the signed-in user (its
// config file and registry values are read now) and the version block.
void StartServerClient() {
    HttpAction::GetInstance()->SoftType(kSoftType);
    User::GetInstance();
    VersionInfo::GetInstance();
}

// The server's configuration (the user-information address, whether a QR
// account must bind a phone) and the count of program starts.
void SendStartupRequests() {
    HttpAction::GetInstance()->GetConfig();
    HttpAction::GetInstance()->SendStastastics(OPEN_STATISTICS, "");
}

void ReportMissingSkin() {
    const std::wstring folder = CPaintManagerUI::GetResourcePath().str();
    const std::wstring text = L"无法加载界面文件，请重新安装程序。\n" + folder + L"MainUI.xml";
    std::fprintf(stderr, "pictrans: cannot load the main window's skin from %s\n", win::ToUtf8(folder).c_str());
    win::MessageBoxW(nullptr, text.c_str(), L"Pictrans", MB_OK);
}

// Without the lock two instances would write over each other's settings
// and config, so the program does not run at all.
void ReportNoLockPlace() {
    const std::wstring named = win::UserConfigDirName();
    const std::wstring folder = named.empty() ? L"~/.config/pictrans/" : named;
    std::wstring text = L"Pictrans 无法启动：";
    text += L"找不到只属于当前用户的安全位置来存放运行锁，无法保证程序只运行一个。\n\n";
    text += L"请检查配置文件夹 " + folder + L"\n";
    text += L"它必须是当前用户自己的文件夹，并且其他用户不能写入。";
    text += L"如果无法修改，请联系管理员，然后重新启动程序。";
    std::fprintf(stderr,
                 "pictrans: no safe place for the single-instance lock: neither XDG_RUNTIME_DIR "
                 "nor %s is a folder of this user that no other user may write\n",
                 win::ToUtf8(folder).c_str());
    // No window has set up the toolkit's message boxes yet.
    DuiLib::loop::Install();
    win::MessageBoxW(nullptr, text.c_str(), L"Pictrans", MB_OK);
}

}  // namespace

int wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // COM and OLE need no start-up here.
    win::InstanceLock lock(kInstanceName);
    if (lock.AlreadyExists()) return 1;
    if (!lock.IsHeld()) {
        ReportNoLockPlace();
        return 1;
    }
    // What a killed earlier run left in its work folder goes first.
    win::RemoveStaleTempDirs();

    StartServerClient();
    AppTheme::Instance();
    SetFileDialogs(std::make_shared<FileDialogService>());

    CPaintManagerUI::SetInstance(instance);
    CPaintManagerUI::SetResourceType(DuiLib::UILIB_FILE);
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"layout/").GetData());
    CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);

    auto mainWnd = std::make_unique<MainWnd>();
    if (!mainWnd->Create(nullptr, L"Pictrans", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES)) {
        // Without its window nothing would ever end the loop.
        ReportMissingSkin();
        CResourceManager::GetInstance()->Release();
        SetFileDialogs(nullptr);
        return 1;
    }
    ChangeMessageFilter(WM_DROPFILES, 1);
    ChangeMessageFilter(WM_COPYDATA, 1);
    ChangeMessageFilter(0x49, 1);
    SendStartupRequests();

    mainWnd->CenterWindow();
    mainWnd->SetIcon(IDI_PROGRAM);
    mainWnd->ShowWindow(true, true);
    CPaintManagerUI::MessageLoop();

    mainWnd.reset();
    CResourceManager::GetInstance()->Release();
    SetFileDialogs(nullptr);
    return 0;
}
