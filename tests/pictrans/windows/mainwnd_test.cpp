// The main window's title area: its buttons and the way out through the
// exit question.
#include <QWidget>

#include "duilib/core/messageloop.h"
#include "pictrans/windows/mainwnd.h"
#include "pictrans/windows/warningexitwindowwnd.h"
#include "support/uitest.h"

using namespace DuiLib;

class MainWndTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_NE(main.Create(nullptr, L"Pictrans", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES), nullptr);
        uitest::ProcessEvents();
    }
    // Answers the exit question with these clicks.
    void AnswerExit(std::vector<const wchar_t*> clicks) {
        uitest::OnNextModal([clicks](QWidget* shown) {
            WindowImplBase* question = uitest::WindowOf(shown);
            ASSERT_NE(dynamic_cast<WarningExitWindowWnd*>(question), nullptr);
            for (const wchar_t* name : clicks) uitest::Click(*question, name);
        });
    }
    MainWnd main;
};

TEST_F(MainWndTest, SetsTheGlobalsAndShowsItsTitle) {
    EXPECT_EQ(g_lpMainWnd, &main);
    EXPECT_EQ(g_lpMainUI, &main.m_PaintManager);
    EXPECT_EQ(main.GetHostWidget()->windowTitle(), QStringLiteral("Pictrans"));
    EXPECT_TRUE(main.GetHostWidget()->acceptDrops());
    EXPECT_EQ(CDuiString(uitest::Find(main, L"logoversion")->GetText()).Find(L"(V"), 0);
}

TEST_F(MainWndTest, QuitThroughTheExitQuestionEndsTheLoop) {
    AnswerExit({L"radio3", L"btnok"});
    uitest::Click(main, L"closebtnss");
    ASSERT_TRUE(uitest::RunUntil([&] { return main.GetHWND() == nullptr; }));
    EXPECT_TRUE(loop::QuitRequested());
}

TEST_F(MainWndTest, CancelAndMinimiseKeepTheWindow) {
    AnswerExit({L"btncancel"});
    uitest::Click(main, L"closebtnss");
    uitest::ProcessEvents(20);
    EXPECT_NE(main.GetHWND(), nullptr);
    EXPECT_FALSE(win::IsIconic(main.GetHWND()));

    AnswerExit({L"radio2", L"btnok"});
    uitest::Click(main, L"closebtnss");
    uitest::ProcessEvents(20);
    EXPECT_NE(main.GetHWND(), nullptr);
    EXPECT_TRUE(win::IsIconic(main.GetHWND()));
    EXPECT_FALSE(loop::QuitRequested());
}

TEST_F(MainWndTest, TheDesktopsCloseAsksToo) {
    AnswerExit({L"btncancel"});
    main.GetHostWidget()->close();
    uitest::ProcessEvents(20);
    EXPECT_NE(main.GetHWND(), nullptr);
}

TEST_F(MainWndTest, MaximiseButtonToggles) {
    uitest::Click(main, L"btnmax");
    EXPECT_TRUE(win::IsZoomed(main.GetHWND()));
    uitest::Click(main, L"btnmax");
    EXPECT_FALSE(win::IsZoomed(main.GetHWND()));
}
