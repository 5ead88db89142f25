// What the account controller does before the account windows exist: the
// login button by the stored user, the version timer, the user's photo
// when its download arrives, the photo's round copy, and the replies of the
// menu's version check, which reach it and are freed.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/filehelpers.h"
#include "common/filesignature.h"

#include "keystone/user.h"
#include "mainwindowtest.h"
#include "apirequests.h"
#include "support/apiserver.h"
#include "pictrans/windows/accountproc.h"
#include "pictrans/windows/loginuserinfo.h"
#include "pictrans/windows/versionneedupdate.h"
#include "pictrans/windows/versionnoneedupdate.h"
#include "support/rootsalone.h"
#include "support/scratchdir.h"
#include "support/signingkey.h"
#include "win/shell.h"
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
    // The server's "current" answer shows the version.
    bool answered = false;
    uitest::OnNextModal([&](QWidget* shown) {
        answered = true;
        shown->close();
    });
    main.CheckUpdate();
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto asked = server.Requests().front().params;
    EXPECT_EQ(asked.find("class")->second, "System");
    EXPECT_EQ(asked.find("type")->second, "Upgrade");
    // The reply reaches the window, which shows it and frees it (the
    // sanitizer run reports a reply left behind).
    EXPECT_TRUE(uitest::RunUntil([&] { return answered; }));
    unsetenv("PICTRANS_API_BASE");
}

// The controller against the local server: the user's information and
// photo, the sign-in window, log-out from the pop-up, the version checks
// and the update's road to its installer (signed with a key made here,
// started through a stand-in for pkexec, the program's end recorded).
class AccountServerTest : public MainWindowTest, public ServedRequests {
protected:
    bool CreatesWindow() const override { return false; }
    void SetUp() override {
        MainWindowTest::SetUp();
        std::filesystem::create_directories(Home().file("tmp"));
        setenv("TMPDIR", Home().file("tmp").c_str(), 1);
        setenv("PICTRANS_API_BASE", server.BaseAddress().c_str(), 1);
        User::GetInstance()->Logout();
        // The desktop's opener notes the address it was given.
        std::filesystem::create_directories(Home().file("bin"));
        Script("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + Home().file("opened") + "'\n");
        m_path = std::getenv("PATH");
        setenv("PATH", (Home().file("bin") + ":" + m_path).c_str(), 1);
        PkexecStandIn("allow", "exec \"$@\"");
        PkexecStandIn("decline", "exit 126");
        win::SetElevationProgramForTests(win::FromUtf8(Home().file("allow")));
        ASSERT_TRUE(m_key.WritePublicKey(Home().file("key.pem")));
        SetProgramSigningKeyPathForTests(CDuiString(win::FromUtf8(Home().file("key.pem"))));
        // The installer helper checks against the key beside itself: a copy
        // of it beside the test's key, run as the test's user.
        PlaceHelper(Home().file("helper"));
        setenv("PICTRANS_INSTALL_AS_USER", "1", 1);
        g_exitCode = -1;
        SetProgramExitForTests([](int code) { g_exitCode = code; });
        WriteSettings("[COMMON]\nSAVEPATH=" + OutFolder() + "\nOUTPUTQUALITY=100\nRENAME=1\n[WEB]\nOFFICIALSITEURL=" +
                      kSite + "\n");
    }
    void TearDown() override {
        SetProgramExitForTests(nullptr);
        SetProgramSigningKeyPathForTests(L"");
        SetInstallHelperForTests(L"");
        unsetenv("PICTRANS_INSTALL_AS_USER");
        win::SetElevationProgramForTests(L"");
        setenv("PATH", m_path.c_str(), 1);
        unsetenv("PICTRANS_API_BASE");
        unsetenv("TMPDIR");
        User::GetInstance()->Logout();
        MainWindowTest::TearDown();
    }
    void Script(const std::string& name, const std::string& text) {
        ASSERT_TRUE(WriteFile(Home().file(name), text));
        chmod(Home().file(name).c_str(), 0700);
    }
    // A stand-in for pkexec that notes that the program asked for the
    // administrator, then does what it is told.
    void PkexecStandIn(const std::string& name, const std::string& then) {
        Script(name, "#!/bin/sh\ntouch '" + Home().file("elevated") + "'\n" + then + "\n");
    }
    // The helper and its key, in folder, as the program will elevate it.
    void PlaceHelper(const std::string& folder) {
        m_helperFolder = folder;
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        std::filesystem::copy_file(win::ToUtf8(GetExeDir().str()) + "pictrans-install",
                                   folder + "/pictrans-install");
        std::filesystem::copy_file(Home().file("key.pem"), folder + "/signing-key.pem");
        ASSERT_EQ(chmod((folder + "/signing-key.pem").c_str(), 0644), 0);
        SetInstallHelperForTests(win::FromUtf8(folder + "/pictrans-install"));
    }
    // For a test that needs the program to elevate the helper: a copy in a
    // folder of root's alone, found by the test's own look (the program's
    // check of that folder is what such a test tests). Why the test cannot
    // run, or empty.
    std::string PlaceHelperInAFolderOfRootsAlone() {
        if (geteuid() != 0) return "only root can make a helper's folder of root's alone";
        const std::string base = FolderOfRootsAlone();
        if (base.empty()) return "no temporary folder here is root's alone";
        m_rootsAlone = std::make_unique<ScratchDir>(base);
        PlaceHelper(m_rootsAlone->file("helper"));
        return {};
    }
    bool WaitForSent(const std::string& cls, const std::string& type, size_t count = 1) {
        return uitest::RunUntil([&] { return Sent(cls, type).size() >= count; });
    }
    // The newest version's reply and its installer: a stand-in that leaves
    // a marker, with a detached signature (good, or of other bytes).
    void OfferUpdate(bool goodSignature) {
        const std::string installer = "#!/bin/sh\ntouch '" + Home().file("installed") + "'\n";
        server.SetFile("update.run", LocalApiServer::Reply::File(installer));
        server.SetFile("update.run.sig", LocalApiServer::Reply::File(m_key.Sign(goodSignature ? installer : "other")));
        server.SetReply("System", "Upgrade",
                        LocalApiServer::Reply::Json(R"({"success":true,"url":")" + server.FileUrl("update.run") + "\"}"));
    }
    // The class of the next modal window; it is then answered by `act`.
    void OnNextDialog(std::string* cls, std::function<void(WindowImplBase&)> act) {
        uitest::OnNextModal([cls, act](QWidget* shown) {
            WindowImplBase* window = uitest::WindowOf(shown);
            ASSERT_NE(window, nullptr);
            if (cls) *cls = typeid(*window).name();
            act(*window);
        });
    }
    // Takes the update that the server offers; the box that must follow over
    // the download window is answered, and the window then closes by
    // itself. The box's text.
    std::wstring AcceptFailingUpdate(const char* what) {
        std::filesystem::remove(Home().file("opened"));
        std::wstring told;
        WindowImplBase* download = nullptr;
        QPointer<QWidget> downloadHost;
        OnNextDialog(nullptr, [&](WindowImplBase& offer) {
            // Nothing here waits: a download that fails at once may show its
            // box before this answer runs, and a wait here would hold that
            // box's loop.
            OnNextDialog(nullptr, [&](WindowImplBase& shown) {
                download = &shown;
                downloadHost = shown.GetHostWidget();
                OnNextDialog(nullptr, [&](WindowImplBase& box) {
                    told = uitest::Find(box, L"contentlbl")->GetText().str();
                    uitest::Click(box, L"leftbtn");
                });
            });
            uitest::Click(offer, L"vnubtnupdate");
        });
        main.CheckUpdate();
        const bool downloadClosed =
            uitest::RunUntil([&] { return download && downloadHost.isNull(); });
        if (!downloadClosed && downloadHost) download->Close(0);
        EXPECT_TRUE(downloadClosed) << what;
        return told;
    }
    // The failure path of an update: the box with the official site, the
    // site opened, nothing installed or left of the download, and the
    // program goes on.
    void ExpectSentToTheSite(const std::wstring& told, const char* what) {
        EXPECT_EQ(told, L"请点击确定到官网https://www.example.com/下载最新版") << what;
        EXPECT_TRUE(
            uitest::RunUntil([&] { return ReadFile(Home().file("opened")) == kSite; }))
            << what;
        EXPECT_FALSE(std::filesystem::exists(Home().file("installed"))) << what;
        const std::string temp = win::ToUtf8(win::PrivateTempDir());
        EXPECT_FALSE(std::filesystem::exists(temp + "update.run")) << what;
        EXPECT_FALSE(std::filesystem::exists(temp + "update.run.sig")) << what;
        EXPECT_EQ(g_exitCode, -1) << what;
        EXPECT_NE(main.GetHWND(), nullptr) << what;
    }
    // An update that must not start: the server offers it with a good or a
    // bad signature, pkexec's stand-in is the elevator named, and one file's
    // transfer may break off.
    struct FailingUpdate {
        const char* what;
        bool goodSignature;
        const char* elevator;
        const char* cutShort;
    };
    // The main window, past its own version check at start (the server is
    // current), takes each update in turn; whether each reached pkexec's
    // stand-in, and that nothing a swap planted ("evil") ran.
    void ExpectEachSentToTheSite(std::span<const FailingUpdate> cases, bool elevated) {
        OpenMainWindow();
        ASSERT_TRUE(WaitForSent("System", "Upgrade"));
        uitest::ProcessEvents(300);
        for (const FailingUpdate& c : cases) {
            OfferUpdate(c.goodSignature);
            if (c.cutShort) {
                LocalApiServer::Reply cut = LocalApiServer::Reply::File(std::string(64 << 10, 'x'));
                cut.delivery = LocalApiServer::Delivery::CutShort;
                server.SetFile(c.cutShort, cut);
            }
            win::SetElevationProgramForTests(win::FromUtf8(Home().file(c.elevator)));
            std::filesystem::remove(Home().file("elevated"));
            ExpectSentToTheSite(AcceptFailingUpdate(c.what), c.what);
            EXPECT_EQ(std::filesystem::exists(Home().file("elevated")), elevated) << c.what;
            EXPECT_FALSE(std::filesystem::exists(Home().file("evil"))) << c.what;
        }
    }
    std::string LoginImage() { return win::ToUtf8(static_cast<CButtonUI*>(uitest::Find(main, L"btnlogin"))->GetNormalImage()); }

    static constexpr uid_t kNobody = 65534;
    static inline int g_exitCode = -1;
    static inline const std::string kSite = "https://www.example.com/";
    TestSigningKey m_key;
    std::string m_path;
    std::unique_ptr<ScratchDir> m_rootsAlone;
    std::string m_helperFolder;
};

TEST_F(AccountServerTest, ASignedInUsersInformationAndPhotoFillTheTitleArea) {
    User::GetInstance()->UserId("10001");
    OpenMainWindow();
    ASSERT_TRUE(WaitForSent("WeChat", "GetUserInfo"));
    EXPECT_EQ(Param(Sent("WeChat", "GetUserInfo")[0], "user_id"), "10001");
    ASSERT_TRUE(uitest::RunUntil([] { return !User::GetInstance()->NickPhotoPath().empty(); }));
    User* user = User::GetInstance();
    EXPECT_EQ(user->Nickname(), "演示用户");
    EXPECT_EQ(user->Username(), "demo");
    const std::string first = user->NickPhotoPath();
    EXPECT_EQ(std::filesystem::path(first).filename(), "0_wximage.png");
    EXPECT_EQ(first.rfind(win::ToUtf8(win::PrivateTempDir()), 0), 0u) << first;
    EXPECT_NE(LoginImage().find("round/0_wximage.png"), std::string::npos) << LoginImage();
    EXPECT_TRUE(WaitForSent("System", "LoginStatistics"));
    // A sign-in brings the next reply with the next photo, and the old one
    // goes.
    OnNextDialog(nullptr, [](WindowImplBase& login) { login.Close(0); });
    g_lpAccountProc->ShowLogin();
    ASSERT_TRUE(uitest::RunUntil([&] { return user->NickPhotoPath() != first; }));
    EXPECT_EQ(std::filesystem::path(user->NickPhotoPath()).filename(), "1_wximage.png");
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_NE(LoginImage().find("round/1_wximage.png"), std::string::npos);
    // The pop-up shows the nickname and the round photo; log-out there
    // clears the user and the button.
    Press(L"btnlogin");
    LoginUserinfo* popup = nullptr;
    ASSERT_TRUE(uitest::RunUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<LoginUserinfo*>(uitest::WindowOf(w)); window && w->isVisible()) popup = window;
        return popup != nullptr;
    }));
    EXPECT_EQ(uitest::Find(*popup, L"usilblusername")->GetText().str(), L"演示用户");
    QPointer<QWidget> host = popup->GetHostWidget();
    uitest::Click(*popup, L"usibtnlogout");
    ASSERT_TRUE(uitest::RunUntil([&] { return host.isNull(); }));
    EXPECT_TRUE(user->IsUnlog());
    EXPECT_NE(LoginImage().find("userimagefore"), std::string::npos);
}

TEST_F(AccountServerTest, RepliesOfOtherShapesChangeNothingButANumericIdIsTheUser) {
    User* user = User::GetInstance();
    user->UserId("10001");
    user->Nickname("旧昵称");
    for (const char* reply :
         {R"({"success":"true","result":{"uid":"x"}})", R"({"success":true,"result":"x"})",
          R"({"success":true,"result":null})", R"({"success":true})",
          R"({"success":true,"result":{"uid":7.5,"nickname":["a"],"photo":{}}})",
          R"({"success":true,"result":{"uid":[7],"nickname":"x"}})",
          R"({"success":true,"result":{"nickname":"x","photo":"x"}})",
          R"({"success":true,"result":{"uid":"","nickname":"x"}})", "[1,2]", "not json"}) {
        server.SetReply("WeChat", "GetUserInfo", LocalApiServer::Reply::Json(reply));
        const size_t before = Sent("WeChat", "GetUserInfo").size();
        if (!main.GetHWND()) {
            OpenMainWindow();
        } else {
            OnNextDialog(nullptr, [](WindowImplBase& login) { login.Close(0); });
            g_lpAccountProc->ShowLogin();
        }
        ASSERT_TRUE(WaitForSent("WeChat", "GetUserInfo", before + 1));
        EXPECT_EQ(Param(Sent("WeChat", "GetUserInfo").back(), "user_id"), "10001") << reply;
        uitest::ProcessEvents(300);
        EXPECT_EQ(user->UserId(), "10001") << reply;
        EXPECT_EQ(user->Nickname(), "旧昵称") << reply;
        EXPECT_TRUE(user->NickPhotoPath().empty()) << reply;
        EXPECT_TRUE(Sent("System", "LoginStatistics").empty()) << reply;
    }
    // A number is the user of that decimal text.
    server.SetReply(
        "WeChat", "GetUserInfo",
        LocalApiServer::Reply::Json(R"({"success":true,"result":{"uid":42,"nickname":"新昵称"}})"));
    OnNextDialog(nullptr, [](WindowImplBase& login) { login.Close(0); });
    g_lpAccountProc->ShowLogin();
    ASSERT_TRUE(WaitForSent("System", "LoginStatistics"));
    EXPECT_EQ(Param(Sent("System", "LoginStatistics").back(), "user_id"), "42");
    EXPECT_EQ(user->UserId(), "42");
    EXPECT_EQ(user->Nickname(), "新昵称");
}

TEST_F(AccountServerTest, SigningInAsksForTheUsersInformation) {
    OpenMainWindow();
    OnNextDialog(nullptr, [](WindowImplBase& login) { login.Close(0); });
    Press(L"btnlogin");
    EXPECT_TRUE(WaitForSent("WeChat", "GetUserInfo"));
}

TEST_F(AccountServerTest, VersionChecks) {
    OpenMainWindow();
    // The automatic check, a second after start, says nothing when current.
    ASSERT_TRUE(WaitForSent("System", "Upgrade"));
    EXPECT_EQ(Param(Sent("System", "Upgrade")[0], "necessary"), "true");
    uitest::ProcessEvents(300);
    // Asked from the menu, it answers with the version.
    std::string shown;
    OnNextDialog(&shown, [](WindowImplBase& current) { uitest::Click(current, L"closebtn"); });
    main.CheckUpdate();
    ASSERT_TRUE(uitest::RunUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown, typeid(VersionNoNeedUpdate).name());
    // A newer version left for later downloads nothing.
    OfferUpdate(true);
    shown.clear();
    OnNextDialog(&shown, [](WindowImplBase& offer) { offer.GetHostWidget()->close(); });
    main.CheckUpdate();
    ASSERT_TRUE(uitest::RunUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown, typeid(VersionNeedUpdate).name());
    uitest::ProcessEvents(300);
    EXPECT_TRUE(server.Requests().back().path.find("update.run") == std::string::npos);
}

TEST_F(AccountServerTest, ASignedUpdateRunsElevatedAndTheProgramEndsWithItsSettingsSaved) {
    // Elsewhere the helper's copy is its user's, and the program rightly
    // sends the user to the site.
    if (const std::string why = PlaceHelperInAFolderOfRootsAlone(); !why.empty())
        GTEST_SKIP() << why;
    OpenMainWindow();
    uitest::Click(main, L"mainoptfc");
    uitest::ProcessEvents(50);
    static_cast<COptionUI*>(uitest::Find(main, L"optradpgfcfilerenameno"))->Selected(true);
    // The window's own check a second after start finds the program
    // current; the menu's finds the update, whose answers are queued by
    // then. (Offered from the start, the update could come while the page
    // is still being chosen on a loaded machine, with nothing to answer it.)
    ASSERT_TRUE(WaitForSent("System", "Upgrade"));
    OfferUpdate(true);
    // A start that fails shows its box over the download window: the box is
    // answered and its text noted, so that the test fails at once.
    std::wstring told;
    OnNextDialog(nullptr, [&](WindowImplBase& offer) {
        OnNextDialog(nullptr, [&](WindowImplBase&) {
            OnNextDialog(nullptr, [&](WindowImplBase& box) {
                told = uitest::Find(box, L"contentlbl")->GetText().str();
                uitest::Click(box, L"leftbtn");
            });
        });
        uitest::Click(offer, L"vnubtnupdate");
    });
    main.CheckUpdate();
    EXPECT_TRUE(uitest::RunUntil([&] { return g_exitCode != -1 || !told.empty(); }))
        << "the update neither ended the program nor said why not";
    EXPECT_EQ(told, L"");
    EXPECT_EQ(g_exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(Home().file("installed")));
    EXPECT_NE(ReadFile(IniPath()).find("RENAME=0"), std::string::npos) << ReadFile(IniPath());
    // Nothing of the download stays behind.
    EXPECT_FALSE(std::filesystem::exists(win::ToUtf8(win::PrivateTempDir()) + "update.run"));
}

TEST_F(AccountServerTest, AnUpdateThatFailsBeforeItsElevationSendsTheUserToTheSite) {
    const FailingUpdate cases[] = {
        {"bad signature", false, "allow", nullptr},
        {"installer's transfer broken", true, "allow", "update.run"},
        {"signature's transfer broken", true, "allow", "update.run.sig"},
    };
    ExpectEachSentToTheSite(cases, false);
}

TEST_F(AccountServerTest, AnUpdateThatDoesNotStartSendsTheUserToTheSiteAndTheProgramGoesOn) {
    // Without it the program elevates nothing, and the user is sent to the
    // site before any of these cases is reached.
    if (const std::string why = PlaceHelperInAFolderOfRootsAlone(); !why.empty())
        GTEST_SKIP() << why;
    const FailingUpdate cases[] = {
        {"elevation declined", true, "decline", nullptr},
        // Another program of the user's changes the installer while the
        // password is asked: what would run is not what was checked.
        {"installer rewritten during the prompt", true, "swap-contents", nullptr},
        {"installer replaced by a link during the prompt", true, "swap-link", nullptr},
        {"installer replaced by a pipe during the prompt", true, "swap-pipe", nullptr},
    };
    const std::string evil = Home().file("evil.sh");
    Script("evil.sh", "#!/bin/sh\ntouch '" + Home().file("evil") + "'\n");
    // Stand-ins for pkexec that swap the file (their last argument), then
    // run what they were given.
    auto swapper = [&](const std::string& name, const std::string& swap) {
        PkexecStandIn(name, "for last; do :; done\n" + swap + "\nexec \"$@\"");
    };
    swapper("swap-contents", "cat '" + evil + "' > \"$last\"");
    swapper("swap-link", "rm -f \"$last\" && ln -s '" + evil + "' \"$last\"");
    swapper("swap-pipe", "rm -f \"$last\" && mkfifo \"$last\"");
    ExpectEachSentToTheSite(cases, true);
}

TEST_F(AccountServerTest, NoUpdateIsElevatedWhereAnotherUserCouldChangeTheHelperOrItsKey) {
    // Each case opens the folder or key to another user: from a folder of
    // root's alone, so that the case is what the program refuses.
    if (const std::string why = PlaceHelperInAFolderOfRootsAlone(); !why.empty())
        GTEST_SKIP() << why;
    const std::string folder = m_helperFolder;
    const std::string key = folder + "/signing-key.pem";
    const struct {
        const char* what;
        std::function<int()> open;
    } cases[] = {
        // A build of the user's own, an unpacked tree.
        {"the helper's folder is its user's",
         [&] { return chown(folder.c_str(), kNobody, kNobody); }},
        {"others may write the helper's folder", [&] { return chmod(folder.c_str(), 0777); }},
        {"others may write the key beside the helper", [&] { return chmod(key.c_str(), 0666); }},
    };
    OpenMainWindow();
    ASSERT_TRUE(WaitForSent("System", "Upgrade"));
    uitest::ProcessEvents(300);
    for (const auto& c : cases) {
        ASSERT_EQ(chown(folder.c_str(), 0, 0), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(chmod(key.c_str(), 0644), 0);
        ASSERT_EQ(c.open(), 0) << c.what;
        OfferUpdate(true);
        ExpectSentToTheSite(AcceptFailingUpdate(c.what), c.what);
        EXPECT_FALSE(std::filesystem::exists(Home().file("elevated"))) << c.what;
    }
}

TEST_F(AccountServerTest, ACancelledUpdateDownloadsNothingMore) {
    OfferUpdate(true);
    LocalApiServer::Reply slow = LocalApiServer::Reply::File(std::string(1 << 20, 'x'));
    slow.delay = std::chrono::milliseconds(1500);
    server.SetFile("update.run", slow);
    OpenMainWindow();
    bool closed = false;
    OnNextDialog(nullptr, [&](WindowImplBase& offer) {
        OnNextDialog(nullptr, [&](WindowImplBase& download) {
            QPointer<QWidget> host = download.GetHostWidget();
            OnNextDialog(nullptr, [](WindowImplBase& question) { uitest::Click(question, L"rightbtn"); });
            uitest::Click(download, L"closebtn");
            closed = uitest::RunUntil([&] { return host.isNull(); });
        });
        uitest::Click(offer, L"vnubtnupdate");
    });
    // The automatic check a second after start finds the update.
    ASSERT_TRUE(uitest::RunUntil([&] { return closed; }));
    uitest::ProcessEvents(2000);
    EXPECT_FALSE(std::filesystem::exists(Home().file("installed")));
    EXPECT_EQ(g_exitCode, -1);
    EXPECT_NE(main.GetHWND(), nullptr);
}
