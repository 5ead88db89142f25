// The message box and the exit question, clicked like a user clicks them.
#include <QFont>
#include <QWidget>

#include "pictrans/windows/msgmessagebox.h"
#include "pictrans/windows/warningexitwindowwnd.h"
#include "pictrans/windows/windowids.h"
#include "support/uitest.h"

using namespace DuiLib;

// Runs the message box and the exit question as real modal windows. A handler queued with
// OnNextModal acts once ShowModal has the window up, and the code that ShowModal returns is then
// compared. The handler must be queued before ShowModal and must end by closing the window, or the
// call would not return. The two tests of texts and visibility never show their windows and read
// the control tree directly.
class DialogsTest : public UiTest {};

TEST_F(DialogsTest, MessageBoxResults) {
    struct Case {
        const char* what;
        int buttons;
        std::function<void(MsgMessageBox&)> act;
        // OK gives 1. Cancel, the close button and a close by the desktop all give 2, even where
        // the box was made without a cancel button.
        UINT want;
    } cases[] = {
        {"ok", 1, [](MsgMessageBox& b) { uitest::Click(b, L"umbbtnok"); }, 1},
        {"cancel", 3, [](MsgMessageBox& b) { uitest::Click(b, L"umbbtncancel"); }, 2},
        {"its close button", 3, [](MsgMessageBox& b) { uitest::Click(b, L"umbclosebtn"); }, 2},
        {"the desktop's close", 1, [](MsgMessageBox& b) { b.GetHostWidget()->close(); }, 2},
    };
    for (const Case& c : cases) {
        MsgMessageBox box(nullptr, L"下载成功，是否安装gif软件", L"", c.buttons);
        uitest::OnNextModal([&](QWidget*) { c.act(box); });
        EXPECT_EQ(box.ShowModal(), c.want) << c.what;
    }
}

TEST_F(DialogsTest, MessageBoxShowsTitleTextAndAskedButtons) {
    struct Case {
        const wchar_t* title;
        // A set of bits: 1 asks for OK and 2 for cancel, so 3 shows both and 2 shows cancel alone.
        int buttons;
        // An empty title and a null one both fall back to the default title.
        const wchar_t* wantTitle;
        bool ok;
        bool cancel;
    } cases[] = {
        {L"", 1, L"提示信息", true, false},
        {L"错误", 3, L"错误", true, true},
        {nullptr, 2, L"提示信息", false, true},
    };
    for (const Case& c : cases) {
        MsgMessageBox box(nullptr, L"下载gif软件失败!", c.title, c.buttons);
        EXPECT_STREQ(uitest::Find(box, L"msglbltitle")->GetText(), c.wantTitle);
        EXPECT_STREQ(uitest::Find(box, L"msglbltext")->GetText(), L"下载gif软件失败!");
        EXPECT_EQ(uitest::Find(box, L"umbbtnok")->IsVisible(), c.ok);
        EXPECT_EQ(uitest::Find(box, L"umbbtncancel")->IsVisible(), c.cancel);
    }
}

TEST_F(DialogsTest, ExitQuestionResults) {
    struct Case {
        const char* what;
        // Clicked in order. In the cancel case radio2 is chosen first, to show that a choice does
        // not change the result of cancelling.
        std::vector<const wchar_t*> clicks;
        UINT want;
    } cases[] = {
        {"quit", {L"radio3", L"btnok"}, ID_EXIT_QUIT},
        {"minimise", {L"radio2", L"btnok"}, ID_EXIT_MINIMIZE},
        {"quit is the default", {L"btnok"}, ID_EXIT_QUIT},
        {"cancel", {L"radio2", L"btncancel"}, 1},
    };
    for (const Case& c : cases) {
        WarningExitWindowWnd question;
        ASSERT_NE(question.Create(nullptr, L"提示", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE), nullptr);
        uitest::OnNextModal([&](QWidget*) {
            for (const wchar_t* name : c.clicks) uitest::Click(question, name);
        });
        EXPECT_EQ(question.ShowModal(), c.want) << c.what;
    }
}

TEST_F(DialogsTest, ExitQuestionClosedByTheDesktopIsCancel) {
    WarningExitWindowWnd question;
    ASSERT_NE(question.Create(nullptr, L"提示", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE), nullptr);
    uitest::OnNextModal([&](QWidget* shown) { shown->close(); });
    // Here 1 means cancel, whereas the message box returns 1 for OK.
    EXPECT_EQ(question.ShowModal(), 1u);
}

TEST_F(DialogsTest, ExitQuestionOkWithNeitherChoiceStaysOpen) {
    WarningExitWindowWnd question;
    ASSERT_NE(question.Create(nullptr, L"提示", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE), nullptr);
    bool stayedOpen = false;
    uitest::OnNextModal([&](QWidget*) {
        // radio3 is the choice selected at the start, so clearing it leaves neither radio
        // selected.
        static_cast<COptionUI*>(uitest::Find(question, L"radio3"))->Selected(false);
        uitest::Click(question, L"btnok");
        // Lets a pending close take effect first; otherwise the window could look open only
        // because its events had not run yet.
        uitest::ProcessEvents(20);
        stayedOpen = question.GetHWND() != nullptr;
        // The refused OK leaves the modal loop running, so the test has to end it itself.
        uitest::Click(question, L"btncancel");
    });
    EXPECT_EQ(question.ShowModal(), 1u);
    EXPECT_TRUE(stayedOpen);
}

namespace {

// Every text of the window's tree with the font it is drawn in.
void CollectTexts(CControlUI* c, CPaintManagerUI& pm, std::vector<std::pair<QString, QFont>>& out) {
    if (!c) return;
    auto* label = dynamic_cast<CLabelUI*>(c);
    if (label && !c->GetText().IsEmpty())
        out.emplace_back(QString::fromStdWString(c->GetText().str()), pm.GetFont(label->GetFont()));
    if (auto* container = dynamic_cast<CContainerUI*>(c))
        for (int i = 0; i < container->GetCount(); ++i) CollectTexts(container->GetItemAt(i), pm, out);
}

}  // namespace

TEST_F(DialogsTest, EveryChineseTextOfTheSkinHasGlyphs) {
    MsgMessageBox box(nullptr, L"下载gif软件出错!", L"错误", 3);
    WarningExitWindowWnd question;
    ASSERT_NE(question.Create(nullptr, L"提示", UI_WNDSTYLE_DIALOG, 0), nullptr);
    std::vector<std::pair<QString, QFont>> texts;
    CollectTexts(box.m_PaintManager.GetRoot(), box.m_PaintManager, texts);
    CollectTexts(question.m_PaintManager.GetRoot(), question.m_PaintManager, texts);
    // Keeps the loop below from passing without checking anything if the walk finds too few texts.
    ASSERT_GE(texts.size(), 8u);
    for (const auto& [text, font] : texts) EXPECT_TRUE(uitest::HasGlyphs(font, text)) << text.toStdString();
}
