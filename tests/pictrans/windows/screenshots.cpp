// Renders every window of the real skin into PNG files, to look at:
//   window_screenshots FOLDER
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "common/settings.h"
#include "pictrans/windows/entertext.h"
#include "pictrans/windows/feedbackwnd.h"
#include "pictrans/windows/mainwnd.h"
#include "pictrans/windows/msgmessagebox.h"
#include "pictrans/windows/ophistorywnd.h"
#include "pictrans/windows/warningexitwindowwnd.h"
#include "support/uitest.h"

namespace {

int g_failures = 0;

void Shoot(DuiLib::CWindowWnd& window, const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name + ".png";
    if (!window.GetHWND() || !uitest::RenderToPng(window, path)) {
        std::fprintf(stderr, "%s: not rendered\n", name);
        ++g_failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshots FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    QDir().mkpath(QString::fromStdString(folder));
    uitest::EnsureApp();
    DuiLib::CPaintManagerUI::SetResourcePath((DuiLib::CPaintManagerUI::GetInstancePath() + L"layout/").GetData());
    DuiLib::CResourceManager::GetInstance()->LoadResource(L"res.xml");

    MainWnd main;
    main.Create(nullptr, L"Pictrans", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES);
    Shoot(main, folder, "MainUI");

    WarningExitWindowWnd question;
    question.Create(main.GetHWND(), L"提示", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE);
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
        picture.save(outputs.filePath(QString::fromUtf8(name)), QString::fromUtf8(name).endsWith("pdf") ? "PNG" : nullptr);
    }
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
    if (auto* forms = static_cast<DuiLib::CTabLayoutUI*>(uitest::Find(*feedback, L"fbforms"))) forms->SelectItem(1);
    Shoot(*feedback, folder, "Feedback-mail");
    feedback->Close(1);
    return g_failures ? 1 : 0;
}
