// The dialogs after a version reply and the download window: the offer's
// result, the version text, the progress display, a whole download with its
// signature, and closing while the download runs.
#include <QWidget>
#include <atomic>
#include <optional>

#include "accountwindowtest.h"
#include "common/versiontext.h"
#include "keystone/requestrecords.h"
#include "pictrans/windows/downloadwnd.h"
#include "pictrans/windows/versionneedupdate.h"
#include "pictrans/windows/versionnoneedupdate.h"
#include "pictrans/windows/windowids.h"

using namespace DuiLib;

// The tests open a download window against the local server, run it with ShowModal and look at
// what the two callbacks noted. A test steers them through onDone and onClose, which must be set
// before ShowModal blocks; what has to happen while the window is open is handed to OnNextModal
// beforehand.
class UpdateWndTest : public AccountWindowTest {
protected:
    // A download window over nothing, with callbacks that note their calls.
    DownloadWnd* Open(const std::string& url, int noAutoStart = 0) {
        // Callers don't delete the window. With noAutoStart set to 1 no transfer begins, and a
        // test can send its own progress messages.
        auto* window = new DownloadWnd(url, "update.deb", noAutoStart);
        window->SetCallbacks(
            L"新版Pictrans下载",
            [this](HWND, const std::string& path, PackageType type) {
                done = path;
                doneType = type;
                if (onDone) onDone();
            },
            [this](HWND hwnd, DownloadData* record) -> UINT {
                ++closeAsked;
                // Without an onClose the question is answered with continue, so the window stays
                // open.
                return onClose ? onClose(hwnd, record) : ID_MSGWND_CONTINUE;
            });
        EXPECT_NE(window->Create(nullptr, L"升级", UI_WNDSTYLE_DIALOG, WS_EX_TOOLWINDOW), nullptr);
        return window;
    }
    // The answer of a user who confirms the cancel: what the controller does.
    static UINT Cancel(HWND hwnd, DownloadData* record) {
        // The flag tells the running transfer to stop, and there may be no record to set it in.
        // The close message is posted, so the window handles it only after this callback has
        // returned.
        if (record) record->cancel = true;
        win::PostMessageW(hwnd, WM_DOWNLOAD_CLOSE, 0, 0);
        return ID_MSGWND_CANCEL;
    }

    // Three states: no value means that the callback never came, an empty string that the download
    // failed, and anything else is the path of the saved installer.
    std::optional<std::string> done;
    // Starts with a type that no test expects, so a match proves that the callback set it.
    PackageType doneType = PackageType::Avatar;
    std::function<void()> onDone;
    std::function<UINT(HWND, DownloadData*)> onClose;
    int closeAsked = 0;
};

TEST_F(UpdateWndTest, TheOfferAcceptsOnlyWithItsUpdateButton) {
    struct Case {
        const char* what;
        std::function<void(VersionNeedUpdate&)> act;
        UINT want;
    } cases[] = {
        {"update", [](VersionNeedUpdate& d) { uitest::Click(d, L"vnubtnupdate"); }, 1},
        {"later", [](VersionNeedUpdate& d) { uitest::Click(d, L"closebtn"); }, IDCANCEL},
        {"window manager", [](VersionNeedUpdate& d) { d.GetHostWidget()->close(); }, IDCANCEL},
    };
    // The function registered with OnNextModal runs once the dialog is up. It has to be registered
    // first, as ShowModal returns only when the dialog has ended.
    for (const Case& c : cases) {
        VersionNeedUpdate offer;
        ASSERT_NE(offer.Create(nullptr, L"软件升级", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST), nullptr);
        uitest::OnNextModal([&](QWidget*) { c.act(offer); });
        EXPECT_EQ(offer.ShowModal(), c.want) << c.what;
    }
}

TEST_F(UpdateWndTest, TheCurrentVersionFollowsTheSkinsText) {
    VersionNoNeedUpdate current;
    ASSERT_NE(current.Create(nullptr, L"version", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST), nullptr);
    // The expected text is built from GetVersionText, so the test needs no change with a new
    // version. The next check makes sure that the text isn't empty, which would make this
    // comparison pass too easily.
    EXPECT_EQ(TextOf(current, L"vulblversion"), L"当前已是最新版本\n" + GetVersionText().str());
    EXPECT_FALSE(GetVersionText().IsEmpty());
    uitest::OnNextModal([&](QWidget* shown) { shown->close(); });
    EXPECT_EQ(current.ShowModal(), static_cast<UINT>(IDCANCEL));
}

TEST_F(UpdateWndTest, OneProgressMessageInTenIsShown) {
    DownloadWnd* window = Open("", 1);
    // Sends one message and returns the text shown afterwards. SendMessageW waits for the handler,
    // so the local progress record is still alive when it is read.
    auto post = [&](double elapsed, double received, double total) {
        ProgressInfo progress(elapsed, received, total);
        win::SendMessageW(window->GetHWND(), WM_PACKAGE_PROGRESS,
                          reinterpret_cast<WPARAM>(&progress), 0);
        return TextOf(*window, L"progresslbl");
    };
    auto bar = [&] {
        return static_cast<CProgressUI*>(uitest::Find(*window, L"progressprog"))->GetValue();
    };
    // Of ten messages in a row, one reaches the display, whatever came before.
    int changes = 0;
    std::wstring last = TextOf(*window, L"progresslbl");
    for (int i = 1; i <= 10; ++i) {
        // The received amount grows with every message, so each message that reached the display
        // would alter the text and be counted.
        const std::wstring now = post(1, i * 1000, 100000);
        changes += now != last;
        last = now;
    }
    EXPECT_EQ(changes, 1);
    struct Case {
        double elapsed, received, total;
        const wchar_t* text;
        // Speed is bytes by seconds by 1000: 500 bytes in 2 seconds give 0.25 kb/s. No elapsed
        // time gives speed 0, and an unknown total gives 0%. The bar drops the fraction, so 45.97%
        // sets it to 45.
        int bar;
    } cases[] = {
        {0, 0, 0, L"进度：0kb/s。\n已下载: 0%", 0},
        {2, 500, 0, L"进度：0.25kb/s。\n已下载: 0%", 0},
        {1, 45970, 100000, L"进度：45.97kb/s。\n已下载: 45.97%", 45},
        {4, 2000000, 2000000, L"进度：500kb/s。\n已下载: 100%", 100},
    };
    for (const Case& c : cases) {
        // Ten alike, so that the one shown is this one.
        for (int i = 0; i < 10; ++i) post(c.elapsed, c.received, c.total);
        EXPECT_EQ(TextOf(*window, L"progresslbl"), c.text);
        EXPECT_EQ(bar(), c.bar);
    }
    window->Close(0);
}

TEST_F(UpdateWndTest, TheInstallerAndItsSignatureArriveBeforeTheCallback) {
    const std::string installer(300000, 'i');
    server.SetFile("update.deb", LocalApiServer::Reply::File(installer));
    server.SetFile("update.deb.sig", LocalApiServer::Reply::File("signature"));
    DownloadWnd* window = Open(server.FileUrl("update.deb"));
    EXPECT_EQ(TextOf(*window, L"apptitlelbl"), L"新版Pictrans下载");
    // The first parameter of the close message becomes the result of ShowModal, so the 7 below
    // proves that the window was closed from the callback.
    onDone = [&] { win::PostMessageW(window->GetHWND(), WM_DOWNLOAD_CLOSE, 7, 0); };
    EXPECT_EQ(window->ShowModal(), 7u);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(doneType, PackageType::Installer);
    EXPECT_EQ(ReadFile(*done), installer);
    EXPECT_EQ(ReadFile(*done + ".sig"), "signature");
    // Into the private temporary folder, with the installer first.
    EXPECT_EQ(done->rfind(Home().file("tmp/"), 0), 0u);
    const auto requests = server.Requests();
    // Exactly two requests, and the signature is asked for after the installer.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/files/update.deb");
    EXPECT_EQ(requests[1].path, "/files/update.deb.sig");
}

TEST_F(UpdateWndTest, AFailedDownloadEndsWithTheCallbackAndNoPath) {
    // The server breaks off this reply before its end. The first file fails on the installer, the
    // second one on its signature, and both must end alike.
    LocalApiServer::Reply cut = LocalApiServer::Reply::File(std::string(64 << 10, 'i'));
    cut.delivery = LocalApiServer::Delivery::CutShort;
    server.SetFile("cut.deb", cut);
    server.SetFile("whole.deb", LocalApiServer::Reply::File("installer"));
    server.SetFile("whole.deb.sig", cut);
    for (const char* file : {"cut.deb", "whole.deb"}) {
        done.reset();
        DownloadWnd* window = Open(server.FileUrl(file));
        onDone = [&] { win::PostMessageW(window->GetHWND(), WM_DOWNLOAD_CLOSE, 9, 0); };
        // A window that waited for ever is closed by the test.
        uitest::OnNextModal([&](QWidget*) {
            // If the callback doesn't come in time, the window is closed with 0, so the test fails
            // on the expected 9 instead of hanging.
            if (!uitest::RunUntil([&] { return done.has_value(); })) window->Close(0);
        });
        EXPECT_EQ(window->ShowModal(), 9u) << file;
        // A value is present but empty: the callback was called and had no file to offer.
        EXPECT_EQ(done, std::optional<std::string>("")) << file;
        EXPECT_EQ(doneType, PackageType::Installer) << file;
    }
}

TEST_F(UpdateWndTest, ACancelConfirmedWhileTheServerIsSlowEndsTheDownload) {
    LocalApiServer::Reply slow = LocalApiServer::Reply::File(std::string(1000, 'i'));
    // The close comes as soon as the window is up, well before this answer.
    slow.delay = std::chrono::milliseconds(1500);
    server.SetFile("update.deb", slow);
    DownloadWnd* window = Open(server.FileUrl("update.deb"));
    onClose = Cancel;
    // The window manager's close asks first, like the close button.
    uitest::OnNextModal([&](QWidget* shown) { shown->close(); });
    // The 0 comes from the close message that Cancel posts.
    EXPECT_EQ(window->ShowModal(), 0u);
    EXPECT_EQ(closeAsked, 1);
    // The server answers later; nothing is saved and nobody is called.
    uitest::ProcessEvents(2500);
    EXPECT_FALSE(done.has_value());
    EXPECT_TRUE(Downloads().empty());
}

TEST_F(UpdateWndTest, ACancelWhileTheSignatureDownloadsLeavesNoInstallerBehind) {
    server.SetFile("update.deb", LocalApiServer::Reply::File("installer"));
    LocalApiServer::Reply slow = LocalApiServer::Reply::File("signature");
    // Long enough for the cancel to fall between the installer's arrival and the end of the
    // signature.
    slow.delay = std::chrono::milliseconds(3000);
    server.SetFile("update.deb.sig", slow);
    DownloadWnd* window = Open(server.FileUrl("update.deb"));
    onClose = Cancel;
    uitest::OnNextModal([&](QWidget* shown) {
        // The installer is whole once its signature is asked for.
        EXPECT_TRUE(uitest::RunUntil([&] { return server.Requests().size() == 2; }));
        // Closing sooner would only cancel the installer's transfer, which another test covers.
        shown->close();
    });
    EXPECT_EQ(window->ShowModal(), 0u);
    EXPECT_EQ(closeAsked, 1);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].path, "/files/update.deb.sig");
    // The signature's transfer has ended once the server's answer has found
    // no one to take it.
    EXPECT_TRUE(server.WaitForBodiesEnded(2));
    EXPECT_FALSE(done.has_value());
    // The installer was already complete on disk, so the cancel has to remove it as well.
    EXPECT_EQ(Downloads(), std::vector<std::string>());
}

TEST_F(UpdateWndTest, ContinuingKeepsTheDownloadGoing) {
    server.SetFile("update.deb", LocalApiServer::Reply::File("installer"));
    server.SetFile("update.deb.sig", LocalApiServer::Reply::File("signature"));
    DownloadWnd* window = Open(server.FileUrl("update.deb"));
    onClose = [](HWND, DownloadData*) -> UINT { return ID_MSGWND_CONTINUE; };
    onDone = [&] { win::PostMessageW(window->GetHWND(), WM_DOWNLOAD_CLOSE, 0, 0); };
    // The question is asked once and answered with continue; after that the transfer has to reach
    // its callback as if nothing had happened.
    uitest::OnNextModal([&](QWidget*) { uitest::Click(*window, L"closebtn"); });
    EXPECT_EQ(window->ShowModal(), 0u);
    EXPECT_EQ(closeAsked, 1);
    EXPECT_TRUE(done.has_value());
}

TEST_F(UpdateWndTest, ADownloadThatEndsDuringTheQuestionWaitsForTheAnswer) {
    LocalApiServer::Reply slow = LocalApiServer::Reply::File("installer");
    // The real answers take longer than the question stays open, so the messages posted below are
    // the ones that decide the outcome.
    slow.delay = std::chrono::milliseconds(1500);
    server.SetFile("update.deb", slow);
    server.SetFile("update.deb.sig", slow);
    // Four rounds: a saved or a failed download, each with the cancel confirmed or refused.
    for (bool failed : {false, true}) {
        for (bool confirm : {true, false}) {
            done.reset();
            DownloadWnd* window = Open(server.FileUrl("update.deb"));
            // The posted messages carry the address of this string and may be handled after the
            // callback has returned, so it is static and outlives each round.
            static std::string saved;
            saved = Home().file("tmp/update.deb");
            bool calledDuringQuestion = false;
            onClose = [&](HWND hwnd, DownloadData* record) -> UINT {
                // The installer and its signature arrive, or the download
                // fails, while the question is open.
                if (failed)
                    win::PostMessageW(hwnd, WM_PACKAGE_FAILED, 0, PackageType::Installer);
                else
                    for (int i = 0; i < 2; ++i)
                        win::PostMessageW(hwnd, WM_PACKAGE_SAVED, reinterpret_cast<WPARAM>(&saved),
                                          PackageType::Installer);
                // Gives the window the chance to handle the posted messages while the question is
                // still open. It must hold back its callback until there is an answer.
                uitest::ProcessEvents(50);
                calledDuringQuestion = done.has_value();
                return confirm ? Cancel(hwnd, record) : ID_MSGWND_CONTINUE;
            };
            onDone = [&] { win::PostMessageW(window->GetHWND(), WM_DOWNLOAD_CLOSE, 5, 0); };
            uitest::OnNextModal([&](QWidget*) { uitest::Click(*window, L"closebtn"); });
            const UINT result = window->ShowModal();
            EXPECT_FALSE(calledDuringQuestion);
            // Confirming drops the result, so no callback follows. Refusing delivers it late: the
            // path after a success, an empty string after a failure.
            EXPECT_EQ(done.has_value(), !confirm) << confirm;
            if (done) {
                EXPECT_EQ(*done, failed ? "" : saved);
            }
            // The 0 is posted by Cancel and the 5 by onDone, so the result also tells which of the
            // two closed the window.
            EXPECT_EQ(result, confirm ? 0u : 5u);
        }
    }
}
