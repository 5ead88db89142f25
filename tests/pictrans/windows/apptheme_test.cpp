// The theme over the skins of other windows.
#include "pictrans/windows/apptheme.h"

#include "common/settings.h"
#include "platform/duilib/testwindow.h"
#include "support/uitest.h"

using namespace DuiLib;

// Checks the one shared AppTheme object: its fixed colour and prompt, the colours it gives to
// controls in small skins built here, and the web addresses it takes from the WEB section of the
// settings. The styling calls work on a window's paint manager, so each window is opened before it
// is styled.
class AppThemeTest : public UiTest {};

TEST_F(AppThemeTest, OneThemeForEveryone) {
    EXPECT_EQ(&AppTheme::Instance(), &AppTheme::Instance());
    EXPECT_EQ(AppTheme::Instance().GetThemeColor(), 0xFF18AFF0u);
    EXPECT_STREQ(AppTheme::Instance().GetBackgroundPrompt(), L"是否后台运行？");
}

TEST_F(AppThemeTest, StylesWhatTheSkinHasAndSkipsTheRest) {
    TestWindow w(LR"(<Window size="200,100"><VerticalLayout>
        <HorizontalLayout name="appbar" bkcolor="#FF000000" height="30"/>
        <Button name="leftbtn" text="确定"/><Label name="contentlbl" text="内容"/>
        <Button name="submitbtn"/></VerticalLayout></Window>)");
    ASSERT_NE(Open(w), nullptr);
    AppTheme::Instance().StyleMessageWnd(&w.m_PaintManager);
    AppTheme::Instance().StyleFeedbackWnd(&w.m_PaintManager);
    // The skin starts this bar black, so the theme colour here can only come from the styling.
    EXPECT_EQ(uitest::Find(w, L"appbar")->GetBkColor(), g_clrTheme);
    EXPECT_EQ(static_cast<CLabelUI*>(uitest::Find(w, L"contentlbl"))->GetTextColor(), 0xFF1ABFF1u);
    EXPECT_EQ(uitest::Find(w, L"submitbtn")->GetBkColor(), 0xFF18AFF0u);

    // This skin shares no control name with the first; its one control must stay black.
    TestWindow bare(L"<Window size=\"50,50\"><Control name=\"other\" bkcolor=\"#FF000000\"/></Window>");
    ASSERT_NE(Open(bare), nullptr);
    AppTheme::Instance().StyleDownloadWnd(&bare.m_PaintManager);
    AppTheme::Instance().StyleLoginWnd(&bare.m_PaintManager);
    EXPECT_EQ(uitest::Find(bare, L"other")->GetBkColor(), 0xFF000000u);
    // With no paint manager at all, the call must simply return.
    AppTheme::Instance().StyleAppBar(nullptr);
}

TEST_F(AppThemeTest, WebAddressesComeFromTheSettings) {
    IniFile ini;
    ini.WriteString(L"WEB", L"HOMEURL", L"https://home.example/");
    // A null value removes the key, and the address then reads as empty.
    ini.WriteString(L"WEB", L"OFFICIALSITEURL", nullptr);
    ini.WriteString(L"WEB", L"CUSTOMSERVICEURL", L"https://chat.example/?id=1");
    EXPECT_STREQ(AppTheme::Instance().GetHomeUrl(), L"https://home.example/");
    EXPECT_TRUE(AppTheme::Instance().GetOfficialSiteUrl().IsEmpty());
    EXPECT_STREQ(AppTheme::Instance().GetCustomServiceUrl(), L"https://chat.example/?id=1");
    ini.WriteString(L"WEB", L"CUSTOMSERVICEURL", nullptr);
    ini.WriteString(L"WEB", L"HOMEURL", nullptr);
    // The same getter gave home.example above, so an earlier answer is not kept once the key goes.
    EXPECT_TRUE(AppTheme::Instance().GetHomeUrl().IsEmpty());
}
