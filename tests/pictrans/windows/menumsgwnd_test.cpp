// The drop-down menu of the real main window: opened by the menu button,
// gone with the focus, and each entry reaching what it opens. Web pages go
// to a stand-in xdg-open, the version check to the local stand-in for the
// maker's server.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "mainwindowtest.h"
#include "pictrans/windows/feedbackwnd.h"
#include "pictrans/windows/menumsgwnd.h"
#include "pictrans/windows/ophistorywnd.h"
#include "pictrans/windows/versionnoneedupdate.h"
#include "support/apiserver.h"
#include "support/desktopopener.h"
#include "support/isolatedhome.h"

using DuiLib::CControlUI;
using DuiLib::WindowImplBase;

namespace {

constexpr char kHomeUrl[] = "https://home.example/about?a=1&b=2";
constexpr char kChatUrl[] = "https://chat.example/?id=7";

// The host widgets of the menus that exist, shown or not.
std::vector<QWidget*> Menus() {
    std::vector<QWidget*> menus;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<MenuMsgWnd*>(uitest::WindowOf(w))) menus.push_back(w);
    return menus;
}

}  // namespace

class MenuTest : public MainWindowTest {
protected:
    bool CreatesWindow() const override { return false; }
    void SetUp() override {
        MainWindowTest::SetUp();
        m_home = std::make_unique<IsolatedHome>();
        m_home->Set("PICTRANS_API_BASE", m_server.BaseAddress());
        m_opener = std::make_unique<DesktopOpener>(*m_home);
        IniFile ini;
        ini.WriteString(L"WEB", L"HOMEURL", win::FromUtf8(kHomeUrl).c_str());
        ini.WriteString(L"WEB", L"CUSTOMSERVICEURL", win::FromUtf8(kChatUrl).c_str());
        OpenMainWindow();
    }
    void TearDown() override {
        m_opener.reset();
        m_home.reset();
        MainWindowTest::TearDown();
    }

    // Clicks the main window's menu button: the menu that it opened.
    MenuMsgWnd* OpenMenu() {
        uitest::Click(main, L"btnmenu");
        MenuMsgWnd* menu = nullptr;
        EXPECT_TRUE(uitest::RunUntil([&] {
            for (QWidget* w : Menus())
                if (w->isVisible() && w->isActiveWindow()) menu = static_cast<MenuMsgWnd*>(uitest::WindowOf(w));
            return menu != nullptr;
        }));
        return menu;
    }
    static bool Gone(HWND menu) {
        return uitest::RunUntil([&] { return !win::IsWindow(menu) && Menus().empty(); });
    }

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<DesktopOpener> m_opener;
    LocalApiServer m_server;
};

TEST_F(MenuTest, OpensUnderTheButtonAndGoesWithTheFocus) {
    MenuMsgWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    RECT frame{}, own{};
    win::GetWindowRect(main.GetHWND(), &frame);
    win::GetWindowRect(menu->GetHWND(), &own);
    const RECT button = uitest::Find(main, L"btnmenu")->GetPos();
    EXPECT_EQ(own.left, frame.left + button.left - 10);
    EXPECT_EQ(own.top, frame.top + button.bottom + 20);
    EXPECT_EQ(own.right - own.left, 120);
    EXPECT_EQ(own.bottom - own.top, 160);
    EXPECT_EQ(win::GetWindowLongW(menu->GetHWND(), GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);

    // Another window takes the focus, or the window manager closes the menu,
    // many times over: each menu goes and deletes itself (the sanitizer runs
    // find one left behind).
    for (int i = 0; i < 20; ++i) {
        MenuMsgWnd* next = OpenMenu();
        ASSERT_NE(next, nullptr);
        const HWND hwnd = next->GetHWND();
        if (i % 2) next->GetHostWidget()->close();
        else main.GetHostWidget()->activateWindow();
        ASSERT_TRUE(Gone(hwnd)) << i;
    }
    EXPECT_TRUE(Menus().empty());
}

TEST_F(MenuTest, WindowEntriesOpenTheirWindowAndTheMenuGoesBeforeTheClickEnds) {
    // The entry's window takes the focus while the click is still running:
    // the menu is closed and deleted under it, and must not be touched
    // afterwards.
    struct Case {
        const wchar_t* entry;
        std::function<bool(WindowImplBase*)> isItsWindow;
        const wchar_t* close;
    } cases[] = {
        {L"menuhistory", [](WindowImplBase* w) { return dynamic_cast<OphistoryWnd*>(w) != nullptr; }, L"closebtn"},
        {L"menufeedback", [](WindowImplBase* w) { return dynamic_cast<FeedbackWnd*>(w) != nullptr; }, L"closebtn"},
    };
    for (const Case& c : cases) {
        MenuMsgWnd* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        const HWND hwnd = menu->GetHWND();
        bool opened = false;
        bool menuGoneMeanwhile = false;
        uitest::OnNextModal([&](QWidget* shown) {
            WindowImplBase* window = uitest::WindowOf(shown);
            opened = c.isItsWindow(window);
            menuGoneMeanwhile = Gone(hwnd);
            if (window) uitest::Click(*window, c.close);
        });
        uitest::Click(*menu, c.entry);
        EXPECT_TRUE(uitest::RunUntil([&] { return opened; })) << win::ToUtf8(c.entry);
        EXPECT_TRUE(menuGoneMeanwhile) << win::ToUtf8(c.entry);
        uitest::ProcessEvents(20);
    }
    EXPECT_TRUE(Menus().empty());
    EXPECT_NE(main.GetHWND(), nullptr);
}

TEST_F(MenuTest, WebEntriesOpenTheirPagesAndTheSettingEntryNothing) {
    const struct {
        const wchar_t* entry;
        const char* opened;  // empty: nothing
    } cases[] = {
        {L"menuaboutus", kHomeUrl},
        {L"menucustomservice", kChatUrl},
        {L"menusetting", ""},
    };
    for (const auto& c : cases) {
        MenuMsgWnd* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        uitest::Find(*menu, c.entry)->SetVisible(true);  // the skin hides what has nothing to open
        uitest::ProcessEvents(20);
        uitest::Click(*menu, c.entry);
        uitest::ProcessEvents(50);
        if (*c.opened) {
            EXPECT_EQ(m_opener->Opened(), c.opened) << win::ToUtf8(c.entry);
        } else {
            EXPECT_FALSE(m_opener->Ran());
            // A click alone does not close the menu.
            EXPECT_EQ(Menus().size(), 1u);
        }
        const HWND hwnd = menu->GetHWND();
        main.GetHostWidget()->activateWindow();
        ASSERT_TRUE(Gone(hwnd)) << win::ToUtf8(c.entry);
    }
}

TEST_F(MenuTest, WithoutAddressesTheWebEntriesAreHidden) {
    IniFile ini;
    ini.WriteString(L"WEB", L"HOMEURL", nullptr);
    ini.WriteString(L"WEB", L"CUSTOMSERVICEURL", nullptr);
    MenuMsgWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(uitest::Find(*menu, L"menuaboutus")->IsVisible());
    EXPECT_FALSE(uitest::Find(*menu, L"menucustomservice")->IsVisible());
    EXPECT_TRUE(uitest::Find(*menu, L"menuhistory")->IsVisible());
    RECT own{};
    win::GetWindowRect(menu->GetHWND(), &own);
    EXPECT_EQ(own.bottom - own.top, 100);  // three entries and the insets
}

TEST_F(MenuTest, TheUpdateEntryAsksTheServerForTheNewestVersion) {
    auto upgradeRequests = [&] {
        std::vector<LocalApiServer::Request> found;
        for (const auto& r : m_server.Requests())
            if (r.params.count("type") && r.params.find("type")->second == "Upgrade") found.push_back(r);
        return found;
    };
    auto versionRequests = [&] { return upgradeRequests().size(); };
    // The main window asks by itself a second after it starts. Its request
    // arrives first, so that the one counted after the click is the click's;
    // its answer ("已是最新版本") opens nothing.
    ASSERT_TRUE(uitest::RunUntil([&] { return versionRequests() == 1; }));
    MenuMsgWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // A check asked for answers even when the version is current; the
    // window is closed as a user closes it.
    bool answered = false;
    uitest::OnNextModal([&](QWidget* shown) {
        answered = dynamic_cast<VersionNoNeedUpdate*>(uitest::WindowOf(shown)) != nullptr;
        shown->close();
    });
    uitest::Click(*menu, L"menuupdate");
    EXPECT_TRUE(uitest::RunUntil([&] { return versionRequests() == 2; }));
    const auto request = upgradeRequests().back();
    EXPECT_EQ(request.params.find("class")->second, "System");
    EXPECT_EQ(request.params.find("necessary")->second, "true");
    // The answer reaches the main window, which lives on.
    EXPECT_TRUE(uitest::RunUntil([&] { return answered; }));
    EXPECT_NE(main.GetHWND(), nullptr);
}
