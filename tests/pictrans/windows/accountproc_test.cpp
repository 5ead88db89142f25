// What the account controller does before the account windows exist: the
// login button by the stored user, the version timer, the user's photo
// when its download arrives, the photo's round copy, and the replies of the
// menu's version check, which reach it and are freed.
#include <QImage>
#include <string>

#include "keystone/user.h"
#include "mainwindowtest.h"
#include "support/apiserver.h"
#include "pictrans/windows/accountproc.h"
#include "win/tempdir.h"

using namespace DuiLib;

class AccountTest : public MainWindowTest {};

TEST_F(AccountTest, ARoundCopyIsTransparentOutsideItsEllipse) {
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(photo.save(QString::fromStdString(In("photo.png"))));
    const CDuiString round(win::FromUtf8(Home().file("round.png")));
    ASSERT_TRUE(MakeRoundImage(CDuiString(win::FromUtf8(In("photo.png"))), round));
    const QImage copy(QString::fromStdWString(round.str()));
    ASSERT_EQ(copy.size(), QSize(40, 20));
    EXPECT_EQ(qAlpha(copy.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(copy.pixel(39, 19)), 0);
    EXPECT_EQ(copy.pixel(20, 10), qRgb(200, 30, 30));
    EXPECT_FALSE(MakeRoundImage(CDuiString(win::FromUtf8(In("missing.png"))), round));
}

TEST_F(AccountTest, TheSavedPhotoReachesTheLoginButton) {
    EXPECT_TRUE(User::GetInstance()->IsUnlog());
    std::filesystem::create_directories(Home().file("tmp"));
    setenv("TMPDIR", Home().file("tmp").c_str(), 1);
    QImage photo(132, 132, QImage::Format_RGB32);
    photo.fill(qRgb(30, 120, 200));
    ASSERT_TRUE(photo.save(QString::fromStdString(In("0_wximage.png"))));
    // Keystone's saved-path text, as its download posts it.
    static std::string saved;
    saved = In("0_wximage.png");
    win::PostMessageW(main.GetHWND(), WM_PACKAGE_SAVED, reinterpret_cast<WPARAM>(&saved),
                      static_cast<LPARAM>(Avatar));
    ASSERT_TRUE(uitest::RunUntil([] { return User::GetInstance()->NickPhotoPath() == saved; }));
    // Its round copy, in a folder of the user's own.
    EXPECT_EQ(QImage(QString::fromStdString(win::ToUtf8(win::PrivateTempDir()) + "round/0_wximage.png")).size(),
              QSize(132, 132));
    // Another kind of download is not the user's photo.
    static std::string installer = In("update.exe");
    win::PostMessageW(main.GetHWND(), WM_PACKAGE_SAVED, reinterpret_cast<WPARAM>(&installer),
                      static_cast<LPARAM>(Installer));
    uitest::ProcessEvents(50);
    EXPECT_EQ(User::GetInstance()->NickPhotoPath(), saved);
    unsetenv("TMPDIR");
}

TEST_F(AccountTest, TheMenusVersionCheckAsksTheServerAndItsReplyIsRead) {
    LocalApiServer server;
    setenv("PICTRANS_API_BASE", server.BaseAddress().c_str(), 1);
    main.CheckUpdate();
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto asked = server.Requests().front().params;
    EXPECT_EQ(asked.find("class")->second, "System");
    EXPECT_EQ(asked.find("type")->second, "Upgrade");
    // The reply reaches the window, which frees it (the sanitizer run
    // reports a reply left behind).
    uitest::ProcessEvents(500);
    unsetenv("PICTRANS_API_BASE");
}
