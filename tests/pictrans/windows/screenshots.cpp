// Renders every window of the real skin into PNG files, to look at:
//   window_screenshots FOLDER
// The windows lie on a 1920 x 1080 screen and start from the settings that
// the build installs for a new user; the main window is shown at its own
// size, at its smallest, filling a 1280 x 800 screen, maximised, and on each
// function page with a few rows in its list; the watermark position picker
// on its own.
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/settings.h"
#include "duilib/core/messageloop.h"
#include "pictrans/windows/accountproc.h"
#include "pictrans/windows/downloadwnd.h"
#include "pictrans/windows/entertext.h"
#include "pictrans/windows/feedbackwnd.h"
#include "pictrans/windows/filelistproc.h"
#include "pictrans/windows/loginuserinfo.h"
#include "pictrans/windows/loginwnd.h"
#include "pictrans/windows/mainwnd.h"
#include "pictrans/windows/menumsgwnd.h"
#include "pictrans/windows/messagewnd.h"
#include "pictrans/windows/msgmessagebox.h"
#include "pictrans/windows/newloginwnd.h"
#include "pictrans/windows/ophistorywnd.h"
#include "pictrans/windows/versionneedupdate.h"
#include "pictrans/windows/versionnoneedupdate.h"
#include "pictrans/windows/warningexitwindowwnd.h"
#include "pictrans/windows/watermarkposwnd.h"
#include "win/knownfolders.h"
#include "support/uitest.h"

namespace {

// Raised by Shoot for each window it can't render, while the run goes on to the next one. At the
// end main turns any count above zero into exit code 1.
int g_failures = 0;

// Writes the window as FOLDER/name.png. The path goes to standard output only after a successful
// rendering, so that output lists just the pictures that exist; failures go to standard error.
void Shoot(DuiLib::CWindowWnd& window, const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name + ".png";
    // The handle is tested first, so a window whose Create failed counts as a failure and never
    // reaches RenderToPng.
    if (!window.GetHWND() || !uitest::RenderToPng(window, path)) {
        std::fprintf(stderr, "%s: not rendered\n", name);
        ++g_failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

// An offscreen application whose screen is a common desktop's.
void StartApplication(const QString& work) {
    // The screen description has to be on disk before QApplication is constructed, because the
    // offscreen platform plugin reads it while starting.
    const QString config = work + QStringLiteral("/screen.json");
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // Qt chooses its platform in the QApplication constructor, so the variable must be set before
    // it. The last argument replaces a value that the caller's environment may already hold.
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.toStdString()).c_str(), 1);
    // QApplication keeps a reference to argc and uses argv for its whole life, so all three are
    // static and outlast this function.
    static int argc = 1;
    static char name[] = "window_screenshots";
    static char* argv[] = {name, nullptr};
    // Never deleted, so the windows that live on main's stack are destroyed while the application
    // still exists.
    new QApplication(argc, argv);
    DuiLib::loop::Install();
}

// What a new user of an installed program starts with: the settings file
// that the build puts beside the program, and the output folder in the
// user's pictures folder.
void StartAsNewUser() {
    const std::string ours = win::ToUtf8(IniFile().GetPath());
    // Only the file name changes: a settings path of /a/own.ini gives /a/pictrans.ini. The two
    // names must differ, since opening the output empties the file before anything is copied.
    const std::string installed = std::filesystem::path(ours).replace_filename("pictrans.ini").string();
    std::ifstream in(installed, std::ios::binary);
    std::ofstream out(ours, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    // Closing flushes the copy, so the settings code below finds the complete file.
    out.close();
    // Set after the copy, which replaces everything the settings file held.
    CommonSettings().SetSavePath(DuiLib::CDuiString(win::PicturesFolder() + L"/图片转换目录"));
}

// Makes real picture files in the given folder and adds them to the file list, then marks rows by
// hand, as no conversion runs here. The folder must stay alive as long as the rows are in use.
void AddSampleRows(const QTemporaryDir& pictures) {
    const char* names[] = {"海边日落.jpg", "family photo (2019).png", "IMG_4021.jpg", "扫描件-001.bmp",
                           "a very long file name of a holiday picture taken in the mountains.png"};
    FileListProc files;
    for (int i = 0; i < 5; ++i) {
        const QString path = pictures.filePath(QString::fromUtf8(names[i]));
        // The size grows with the index, from 400 x 300 for the first picture to 1200 x 700 for
        // the fifth, so the rows differ in their details. The hue moves from 0 to 200 in the same
        // way.
        QImage picture(400 + 200 * i, 300 + 100 * i, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(50 * i, 120, 220));
        // Qt takes the format from the suffix, so the names above yield JPEG, PNG and BMP files.
        // The file is written before its path is added to the list.
        picture.save(path);
        files.AddFile(DuiLib::CDuiString(path.toStdWString()));
    }
    // One row is converted and one failed; the other three keep the state that AddFile gave them.
    // The converted path is only a text for the row, and no file is made there.
    files.SetStatus(files.GetRow(0), kRowConverted);
    files.SetConvertedPath(files.GetRow(0), L"/home/user/图片/图片转换目录/海边日落_Convert.png");
    files.SetStatus(files.GetRow(2), kRowFailed);
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage ends with 2, which keeps it apart from the 1 that stands for windows not
    // rendered.
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshots FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Creates missing parent folders too, and an existing folder is no error.
    QDir().mkpath(QString::fromStdString(folder));
    // Holds the screen description, the sample pictures and the account photo. It is declared
    // before the windows, so it is removed only after those on the stack are gone.
    QTemporaryDir work;
    StartApplication(work.path());
    // The skin folder and its resource list have to be known before the first window builds its
    // layout.
    DuiLib::CPaintManagerUI::SetResourcePath((DuiLib::CPaintManagerUI::GetInstancePath() + L"layout/").GetData());
    DuiLib::CResourceManager::GetInstance()->LoadResource(L"res.xml");

    // The pages take their values from the settings when the main window is created, so the file
    // must be ready by then.
    StartAsNewUser();
    MainWnd main;
    main.Create(nullptr, L"Pictrans", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES);
    uitest::ProcessEvents(150);
    Shoot(main, folder, "MainUI");

    // Added only after the first picture, which therefore shows the main window with an empty
    // list.
    AddSampleRows(work);
    const struct {
        const wchar_t* option;
        const char* name;
    } pages[] = {{L"mainoptfc", "MainUI-format"},
                 {L"mainoptcs", "MainUI-resize"},
                 {L"mainoptaw", "MainUI-watermark"},
                 {L"mainoptheicc", "MainUI-heic"}};
    for (const auto& page : pages) {
        uitest::Click(main, page.option);
        uitest::ProcessEvents(50);
        Shoot(main, folder, page.name);
    }
    // The loop above ended on the HEIC page, so the resize page is opened again before its custom
    // option is clicked.
    uitest::Click(main, L"mainoptcs");
    uitest::Click(main, L"optradpgcssscustom");
    uitest::ProcessEvents(50);
    Shoot(main, folder, "MainUI-resize-custom");
    // The same order for the watermark: first its page, then the image kind, then the bottom right
    // position.
    uitest::Click(main, L"mainoptaw");
    uitest::Click(main, L"optradpgawimage");
    uitest::Click(main, L"pgawbtnposrightbottom");
    uitest::ProcessEvents(50);
    Shoot(main, folder, "MainUI-watermark-image");
    // Without a picker there is no picture and no failure is counted.
    if (WatermarkposWnd* picker = main.GetWatermarkPosWnd()) Shoot(*picker, folder, "WatermarkposWnd");

    // The limit is asked of the window itself, so the picture follows the skin when its minimum
    // size changes.
    const SIZE smallest = main.m_PaintManager.GetMinInfo();
    main.ResizeClient(smallest.cx, smallest.cy);
    uitest::ProcessEvents(50);
    Shoot(main, folder, "MainUI-smallest");
    main.ResizeClient(1280, 800);
    uitest::ProcessEvents(50);
    Shoot(main, folder, "MainUI-1280x800");
    win::ShowWindow(main.GetHWND(), SW_SHOWMAXIMIZED);
    uitest::ProcessEvents(50);
    Shoot(main, folder, "MainUI-maximized");
    // Back from the maximised state, since this window is the owner of most of the windows below.
    win::ShowWindow(main.GetHWND(), SW_RESTORE);

    // The drop-down menu with every entry: for a while, the web addresses
    // are set.
    IniFile().WriteString(L"WEB", L"HOMEURL", L"https://home.example/");
    IniFile().WriteString(L"WEB", L"CUSTOMSERVICEURL", L"https://chat.example/");
    MenuMsgWnd::Open(main.GetHWND(), uitest::Find(main, L"btnmenu")->GetPos());
    // The menu is looked up among the top-level widgets, and the cast passes over windows of other
    // classes. The list is a copy made before the loop, so closing the menu inside it doesn't
    // disturb the iteration.
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (auto* menu = dynamic_cast<MenuMsgWnd*>(uitest::WindowOf(shown)); menu && shown->isVisible()) {
            Shoot(*menu, folder, "MenuMsg");
            menu->Close(1);
        }
    IniFile().WriteString(L"WEB", L"HOMEURL", L"");
    IniFile().WriteString(L"WEB", L"CUSTOMSERVICEURL", L"");
    uitest::ProcessEvents(20);

    WarningExitWindowWnd question;
    question.Create(main.GetHWND(), L"提示", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE);
    // The dialog is shown without ShowModal, which would block here until somebody answered it.
    // The second argument leaves the focus where it is.
    question.ShowWindow(true, false);
    Shoot(question, folder, "WarningExitWindow");

    MsgMessageBox box(main.GetHWND(), L"下载成功，是否安装gif软件", L"", 3);
    box.ShowWindow(true, false);
    Shoot(box, folder, "UYMsgbox");
    MsgMessageBox one(main.GetHWND(), L"下载gif软件失败!", L"错误", 1);
    one.ShowWindow(true, false);
    Shoot(one, folder, "UYMsgbox-ok");

    // The history of a few converted pictures, one with a long name.
    QTemporaryDir outputs;
    const char* names[] = {"风景_Convert.jpg", "IMG_2041_Convert.png", "截图 2024-05-01 的一张很长很长的文件名_Convert.png",
                           "scan.bmp", "notes.pdf"};
    for (const char* name : names) {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(qRgb(24, 175, 240));
        // With a null format Qt goes by the suffix. It has no image writer for pdf, so notes.pdf
        // is written with PNG content, which is enough for a file that is only listed.
        picture.save(outputs.filePath(QString::fromUtf8(name)), QString::fromUtf8(name).endsWith("pdf") ? "PNG" : nullptr);
    }
    // The output folder points at the samples before the history window is created, and it stays
    // so for the rest of the run.
    IniFile().WriteString(L"COMMON", L"SAVEPATH", outputs.path().toStdWString().c_str());
    OphistoryWnd history;
    history.Create(main.GetHWND(), L"文件列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE);
    Shoot(history, folder, "fileophistory");

    EnterText entry;
    entry.Create(history.GetHWND(), L"列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE);
    entry.SetInitialText(L"风景_Convert");
    Shoot(entry, folder, "EnterText");

    // The form the user sees, then the one with the e-mail address.
    auto* feedback = new FeedbackWnd;  // deletes itself with its window
    feedback->Create(nullptr, L"", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    Shoot(*feedback, folder, "Feedback");
    // The second form is selected directly instead of filling in the first. A control that isn't
    // found stays null through the cast, and the form then doesn't change.
    if (auto* forms = static_cast<DuiLib::CTabLayoutUI*>(uitest::Find(*feedback, L"fbforms"))) forms->SelectItem(1);
    Shoot(*feedback, folder, "Feedback-mail");
    // The object goes away with its window, so the pointer must not be used after this.
    feedback->Close(1);

    const struct {
        int type;
        int mode;
        const wchar_t* text;
        const char* name;
    } boxes[] = {
        {1, 0, L"请勿退出更新,否则程序将自动退出。是否退出。", "Msgbox-continue"},
        {3, 0, L"请点击确定到官网https://www.example.com/下载最新版", "Msgbox-ok"},
        {2, 1, L"新版本说明：\n1. 修复了已知问题\n2. 改进了转换速度\n3. 界面更清晰", "Msgbox-edit"},
    };
    for (const auto& b : boxes) {
        auto* box = new MessageWnd;
        box->Create(main.GetHWND(), L"msgwnd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW);
        // Type and text are set after Create, which builds the controls, and before the picture is
        // taken.
        box->SetType(b.type);
        box->SetContent(L"提示", b.text, b.mode);
        box->ShowWindow(true, false);
        Shoot(*box, folder, b.name);
        box->Close(0);
    }

    VersionNeedUpdate offer;
    offer.Create(main.GetHWND(), L"软件升级", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST);
    offer.ShowWindow(true, false);
    Shoot(offer, folder, "VersionNeedUpdate");
    VersionNoNeedUpdate current;
    current.Create(main.GetHWND(), L"version", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST);
    current.ShowWindow(true, false);
    Shoot(current, folder, "VersionNoNeedUpdate");

    // The last argument keeps the download from starting by itself, so the empty address is never
    // fetched.
    auto* download = new DownloadWnd("", "update.deb", 1);
    download->SetCallbacks(L"新版Pictrans下载", nullptr, nullptr);
    download->Create(main.GetHWND(), L"升级", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW);
    // Elapsed seconds, bytes received and bytes in total: 1149250 of 2500000 is 45.97%, and
    // 1149250 bytes in 2.5 seconds make 459.7 kb/s.
    ProgressInfo progress(2.5, 1149250, 2500000);
    // Sent and not posted: the call returns after the message is handled, so the address of a
    // local variable is good for long enough.
    win::SendMessageW(download->GetHWND(), WM_PACKAGE_PROGRESS, reinterpret_cast<WPARAM>(&progress), 0);
    download->ShowWindow(true, false);
    Shoot(*download, folder, "UpdateUI");
    download->Close(0);

    NewLoginWnd login;
    login.Create(main.GetHWND(), L"dd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW);
    login.ShowWindow(true, false);
    Shoot(login, folder, "loginMW-qr");
    // The same button is used twice: the first click leaves the QR page for the SMS page, the
    // second one goes back.
    for (const char* page : {"loginMW-sms", "loginMW-back"}) {
        login.m_PaintManager.SendNotify(login.m_PaintManager.FindControl(L"lgnmwbtnlogo"), DUI_MSGTYPE_CLICK);
        Shoot(login, folder, page);
    }
    // The binding page, as a QR account without a phone meets it.
    static_cast<DuiLib::CTabLayoutUI*>(login.m_PaintManager.FindControl(L"lgnLayout"))->SelectItem(2);
    login.m_PaintManager.FindControl(L"lgnwmlogin")->SetText(L"手机绑定");
    login.m_PaintManager.FindControl(L"lgnbindlblresult")->SetText(L"<c #e62c2c>您当前账号未绑定手机号，请绑定。</c>");
    Shoot(login, folder, "loginMW-bind");

    auto* legacy = new LoginWnd;
    legacy->Create(main.GetHWND(), L"LoginWnd", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW);
    legacy->ShowWindow(true, false);
    Shoot(*legacy, folder, "LoginUI-qr");
    legacy->m_PaintManager.SendNotify(legacy->m_PaintManager.FindControl(L"tabopt2"), DUI_MSGTYPE_CLICK);
    // The notification only tells the window of a click and doesn't change the option itself, so
    // its selected look is set separately.
    static_cast<DuiLib::COptionUI*>(legacy->m_PaintManager.FindControl(L"tabopt2"))->Selected(true);
    legacy->m_PaintManager.FindControl(L"smsloginpromptlbl")->SetText(L"<c #e62c2c>请填写正确的手机号</c>");
    Shoot(*legacy, folder, "LoginUI-sms");
    legacy->Close(0);

    // The account pop-up with a photo made here.
    const QString photo = work.filePath(QStringLiteral("photo.png"));
    QImage face(132, 132, QImage::Format_RGB32);
    face.fill(QColor(0xF0, 0xB4, 0x18));
    face.save(photo);
    const QString round = work.filePath(QStringLiteral("round.png"));
    // Works from file to file, so the photo has to be saved first. The popup then gets the path of
    // the round picture.
    MakeRoundImage(DuiLib::CDuiString(photo.toStdWString()), DuiLib::CDuiString(round.toStdWString()));
    auto* popup = new LoginUserinfo;
    // Created hidden, so that name and photo are in place before it is shown.
    popup->Create(main.GetHWND(), L"Pictrans软件", WS_OVERLAPPEDWINDOW & ~WS_VISIBLE, 0);
    popup->m_PaintManager.FindControl(L"usilblusername")->SetText(L"演示用户");
    popup->m_PaintManager.FindControl(L"usictrlimage")->SetAttribute(L"foreimage", round.toStdWString().c_str());
    popup->ShowWindow(true, false);
    Shoot(*popup, folder, "loginUserinfo");
    popup->Close(0);
    return g_failures ? 1 : 0;
}
