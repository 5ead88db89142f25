// Windows: modal results, closes the window did not ask for, posted
// messages, timers and dropped files.
#include <QTest>
#include <QWidget>
#include <atomic>
#include <thread>

#include "duilib/core/messageloop.h"
#include "platform/duilib/testwindow.h"
#include "support/uitest.h"

using namespace DuiLib;

namespace {

// The closebutton attribute names the cancel button, which is how closes from outside the skin
// come to end with 9.
const wchar_t* kDialog = LR"(<Window size="200,100" closebutton="cancel"><HorizontalLayout>
    <Button name="ok" text="确定"/><Button name="cancel" text="取消"/></HorizontalLayout></Window>)";

// Closes with 7 for OK and 9 for cancel.
class CodeDialog : public TestWindow {
public:
    CodeDialog() : TestWindow(kDialog) {}
    void Notify(TNotifyUI& msg) override {
        // Close comes before the base call, which still records the note and runs the hook. The
        // object therefore has to live on until Notify returns, even when its onFinal deletes it.
        if (msg.sType == L"click" && msg.pSender->GetName() == L"ok") Close(7);
        if (msg.sType == L"click" && msg.pSender->GetName() == L"cancel") Close(9);
        TestWindow::Notify(msg);
    }
};

std::atomic<int> g_released{0};
// Handed to PostMessageW along with a message whose wParam owns an int. It frees the int and
// counts, so a test can tell that each payload was released once.
void Release(WPARAM wParam, LPARAM) {
    delete reinterpret_cast<int*>(wParam);
    ++g_released;
}

}  // namespace

class WindowTest : public UiTest {};

TEST_F(WindowTest, ModalReturnsTheCloseCode) {
    struct Case {
        const char* what;
        std::function<void(CodeDialog&)> act;
        UINT want;
    } cases[] = {
        {"ok button", [](CodeDialog& d) { uitest::Click(d, L"ok"); }, 7},
        {"cancel button", [](CodeDialog& d) { uitest::Click(d, L"cancel"); }, 9},
        // The desktop's close button and Esc act as the skin's close control.
        {"window manager close", [](CodeDialog& d) { d.GetHostWidget()->close(); }, 9},
        {"escape", [](CodeDialog& d) { QTest::keyClick(d.GetHostWidget(), Qt::Key_Escape); }, 9},
        {"system command", [](CodeDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, 9},
    };
    for (const Case& c : cases) {
        CodeDialog dialog;
        ASSERT_NE(dialog.Create(nullptr, L"d", UI_WNDSTYLE_DIALOG, 0), nullptr);
        // Set up before ShowModal, which does not return until the dialog ends; the action has to
        // run from inside it.
        uitest::OnNextModal([&](QWidget* shown) {
            EXPECT_EQ(uitest::WindowOf(shown), &dialog);
            c.act(dialog);
        });
        EXPECT_EQ(dialog.ShowModal(), c.want) << c.what;
        // The window is gone once ShowModal returns, though the C++ object is still there.
        EXPECT_EQ(dialog.GetHWND(), nullptr) << c.what;
    }
}

TEST_F(WindowTest, CloseWithoutCloseControlGivesCancel) {
    TestWindow dialog(L"<Window size=\"100,50\"><Control/></Window>");
    ASSERT_NE(dialog.Create(nullptr, L"d", UI_WNDSTYLE_DIALOG, 0), nullptr);
    uitest::OnNextModal([&](QWidget* shown) { shown->close(); });
    // With no close control to act for it, the close gives the standard IDCANCEL.
    EXPECT_EQ(dialog.ShowModal(), static_cast<UINT>(IDCANCEL));
}

TEST_F(WindowTest, WindowThatDeletesItselfStillReturnsItsCode) {
    auto* dialog = new CodeDialog;
    bool finalSeen = false;
    // Runs while ShowModal is still on the stack of the same object. ShowModal must therefore give
    // back the 7 without reading it from the deleted window.
    dialog->onFinal = [&] {
        finalSeen = true;
        delete dialog;
    };
    ASSERT_NE(dialog->Create(nullptr, L"d", UI_WNDSTYLE_DIALOG, 0), nullptr);
    uitest::OnNextModal([&](QWidget*) { uitest::Click(*dialog, L"ok"); });
    EXPECT_EQ(dialog->ShowModal(), 7u);
    EXPECT_TRUE(finalSeen);
}

TEST_F(WindowTest, PostedMessagesArriveInOrderFromOtherThreads) {
    TestWindow w(kDialog);
    HWND hwnd = Open(w);
    ASSERT_NE(hwnd, nullptr);
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([=] {
            // The message number tells the thread and wParam the place in its sequence, so the
            // order can be checked for each thread apart. Between threads no order is expected.
            for (int i = 0; i < kEach; ++i) win::PostMessageW(hwnd, WM_USER + t, i, 0);
        });
    for (auto& t : threads) t.join();
    // The messages are delivered by this thread's loop, so it has to run until all 4 * 50 = 200
    // have come.
    ASSERT_TRUE(uitest::RunUntil([&] { return w.messages.size() == kThreads * kEach; }));
    std::vector<WPARAM> last(kThreads, 0);
    std::vector<int> seen(kThreads, 0);
    for (const Received& r : w.messages) {
        int t = static_cast<int>(r.msg - WM_USER);
        // The first message of a thread has nothing before it to compare with. From then on each
        // must be exactly one more than the last, which shows a lost, doubled or swapped message.
        if (seen[t]++) {
            EXPECT_EQ(r.wParam, last[t] + 1);
        }
        last[t] = r.wParam;
    }
}

TEST_F(WindowTest, PostToClosedWindowFailsAndReleasesPayload) {
    // The counter is shared by the whole program, so it starts anew here.
    g_released = 0;
    HWND hwnd;
    {
        TestWindow w(kDialog);
        hwnd = Open(w);
        // Queued but not yet delivered when the window goes: released too.
        EXPECT_TRUE(win::PostMessageW(hwnd, WM_USER, reinterpret_cast<WPARAM>(new int(1)), 0, &Release));
        // No events run between the post and this call, so the message is still waiting when its
        // window goes.
        win::DestroyWindow(hwnd);
    }
    EXPECT_EQ(g_released, 1);
    // A post that fails releases its payload too, so the caller must not free it in either case.
    // The count goes from 1 to 2.
    EXPECT_FALSE(win::PostMessageW(hwnd, WM_USER, reinterpret_cast<WPARAM>(new int(2)), 0, &Release));
    EXPECT_EQ(g_released, 2);
    // A handle whose window is gone can still be passed in: sending gives 0 and showing gives
    // false.
    EXPECT_EQ(win::SendMessageW(hwnd, WM_USER, 0, 0), 0);
    EXPECT_FALSE(win::ShowWindow(hwnd, SW_SHOW));
}

TEST_F(WindowTest, TimersTickUntilKilled) {
    TestWindow w(kDialog);
    HWND hwnd = Open(w);
    int ticks = 0;
    w.onMessage = [&](UINT msg, WPARAM id, LPARAM) {
        // The count rises only for timer 33, since the tests before it cut the expression short.
        // The timer is killed from within its own third tick.
        if (msg == WM_TIMER && id == 33 && ++ticks == 3) win::KillTimer(hwnd, 33);
    };
    EXPECT_NE(win::SetTimer(hwnd, 33, 5), 0u);
    EXPECT_NE(win::SetTimer(hwnd, 2, 1000), 0u);
    EXPECT_TRUE(win::KillTimer(hwnd, 2));
    // The second kill finds no such timer and says so.
    EXPECT_FALSE(win::KillTimer(hwnd, 2));
    ASSERT_TRUE(uitest::RunUntil([&] { return ticks == 3; }));
    // 50 ms is ten periods of the 5 ms timer, time enough for one that was not really stopped to
    // tick again.
    uitest::ProcessEvents(50);
    EXPECT_EQ(ticks, 3);
    // Timer 2 was killed long before its 1000 ms were over, so none of the messages may be its
    // own.
    for (const Received& r : w.messages) EXPECT_EQ(r.wParam, 33u);
}

TEST_F(WindowTest, DroppedFilesArriveWhole) {
    TestWindow w(kDialog);
    // Created here and not with Open, which passes no extended style; this window needs the one
    // for accepting files.
    HWND hwnd = w.Create(nullptr, L"drop", UI_WNDSTYLE_DIALOG, WS_EX_ACCEPTFILES);
    ASSERT_NE(hwnd, nullptr);
    // The two names and the ending alone make 455 characters, past the 259 that fit a classic
    // MAX_PATH buffer. The file is never created, as only its name is dropped.
    const std::string longName = Home().file(std::string(250, 'x') + "/" + std::string(200, 'y') + ".jpg");
    std::vector<std::wstring> names;
    HDROP seen = nullptr;
    w.onMessage = [&](UINT msg, WPARAM wParam, LPARAM) {
        if (msg != WM_DROPFILES) return;
        seen = reinterpret_cast<HDROP>(wParam);
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        UINT count = win::DragQueryFileW(seen, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // Without a buffer the call returns the length less the terminator. The second call is
            // told size + 1, since a wstring also has room for its closing null.
            std::wstring name(win::DragQueryFileW(seen, i, nullptr, 0), L'\0');
            win::DragQueryFileW(seen, i, name.data(), static_cast<UINT>(name.size() + 1));
            names.push_back(name);
        }
        // This window does not finish the drop; the toolkit does.
    };
    // A byte that is not UTF-8 arrives as itself, escaped characters as
    // what they stand for.
    uitest::DropUrls(w, {QUrl::fromLocalFile(QStringLiteral("/tmp/一.png")), QUrl::fromLocalFile(QString::fromStdString(longName)),
                         QUrl::fromLocalFile(QStringLiteral("/tmp/c d.heic")), QUrl::fromEncoded("file:///tmp/a%FFb.png"),
                         QUrl::fromEncoded("file:///tmp/%23%3F%0A%25.png")});
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], L"/tmp/一.png");
    EXPECT_EQ(names[1], win::FromUtf8(longName));
    EXPECT_GT(names[1].size(), 259u);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(win::ToUtf8(names[3]), "/tmp/a\xff" "b.png");
    EXPECT_EQ(names[4], L"/tmp/#?\n%.png");
    // The handle is good only while the message is handled: by now the toolkit has finished the
    // drop.
    EXPECT_FALSE(win::IsDropAlive(seen));
    // A buffer too small gets what fits and a terminator.
    HDROP drop = win::CreateDrop({L"/abcdef"});
    wchar_t small[4];
    // Of the four places one goes to the terminator, so three characters are copied and 3 is
    // returned.
    EXPECT_EQ(win::DragQueryFileW(drop, 0, small, 4), 3u);
    EXPECT_STREQ(small, L"/ab");
    // The drop holds one file, so index 1 is out of range and gives 0.
    EXPECT_EQ(win::DragQueryFileW(drop, 1, small, 4), 0u);
    win::DragFinish(drop);
    EXPECT_EQ(win::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(WindowTest, QuitEndsTheLoopAndAnOpenModal) {
    TestWindow main(kDialog);
    ASSERT_NE(Open(main), nullptr);
    CodeDialog dialog;
    ASSERT_NE(dialog.Create(main.GetHWND(), L"d", UI_WNDSTYLE_DIALOG, 0), nullptr);
    uitest::OnNextModal([](QWidget*) { win::PostQuitMessage(0); });
    EXPECT_EQ(dialog.ShowModal(), static_cast<UINT>(IDCANCEL));
    // Quitting ends the modal loop but does not destroy the dialog, unlike a close.
    EXPECT_NE(dialog.GetHWND(), nullptr);
    // The quit that ended the modal also ends the main loop at once.
    CPaintManagerUI::MessageLoop();
    // The loop uses up the request as it ends, so a loop started later is not cut short by it.
    EXPECT_FALSE(loop::QuitRequested());
}

TEST_F(WindowTest, ADialogOverAWindowThatGoesEndsWithIt) {
    TestWindow main(kDialog);
    ASSERT_NE(Open(main), nullptr);
    auto* over = new CodeDialog;
    bool deleted = false;
    over->onFinal = [&] {
        deleted = true;
        delete over;
    };
    ASSERT_NE(over->Create(main.GetHWND(), L"d", UI_WNDSTYLE_DIALOG, 0), nullptr);
    // The window under the dialog closes while the dialog runs.
    uitest::OnNextModal([&](QWidget*) { main.Close(3); });
    EXPECT_EQ(over->ShowModal(), static_cast<UINT>(IDCANCEL));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(main.GetHWND(), nullptr);
}

TEST_F(WindowTest, PopupThatLosesTheFocusClosesAndDeletesItself) {
    TestWindow main(kDialog);
    ASSERT_NE(Open(main), nullptr);
    auto* popup = new TestWindow(kDialog);
    bool deleted = false;
    popup->onMessage = [&](UINT msg, WPARAM, LPARAM) {
        if (msg == WM_KILLFOCUS) popup->Close(1);
    };
    popup->onFinal = [&] {
        deleted = true;
        delete popup;
    };
    ASSERT_NE(popup->Create(main.GetHWND(), L"menu", WS_OVERLAPPEDWINDOW, 0), nullptr);
    popup->ShowWindow(true, true);
    // The popup has to be active first, or there would be no focus for it to lose.
    ASSERT_TRUE(uitest::RunUntil([&] { return popup->GetHostWidget()->isActiveWindow(); }));
    main.GetHostWidget()->activateWindow();
    // The condition reads only the flag, because popup no longer points to a window once it turns
    // true.
    EXPECT_TRUE(uitest::RunUntil([&] { return deleted; }));
}
