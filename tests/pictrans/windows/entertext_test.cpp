// The name entry, typed into and clicked as a user does.
#include <QWidget>

#include "pictrans/windows/entertext.h"
#include "pictrans/windows/windowids.h"
#include "support/uitest.h"

using DuiLib::CControlUI;

// Puts the name entry through its modal loop with handlers queued before ShowModal, then compares
// the result code and the name left in m_strText. The fixture's dlg serves the tests that need a
// single dialog, while the looping tests create a fresh one for each pass, because a pass ends
// with its dialog closed.
class EnterTextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_NE(dlg.Create(nullptr, L"列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE), nullptr);
        dlg.CenterWindow();
        dlg.SetInitialText(L"照片 01");
    }
    CControlUI* Edit() { return uitest::Find(dlg, L"entedtmessage"); }
    void Replace(const QString& text) {
        Edit()->SetText(L"");
        uitest::Type(Edit(), text);
    }

    EnterText dlg;
};

TEST_F(EnterTextTest, StartsWithTheNameAndTheFocusInTheEdit) {
    EXPECT_STREQ(Edit()->GetText(), L"照片 01");
    // Pending events are handled first, as the focus may not have reached the edit before that.
    uitest::ProcessEvents();
    EXPECT_TRUE(Edit()->IsFocused());
}

TEST_F(EnterTextTest, AcceptedNames) {
    // The full stop is allowed (the caller adds the extension), and so are
    // blanks alone.
    for (const QString& name : {QString("my.photo"), QString("   "), QString::fromUtf8("新名字")}) {
        EnterText entry;
        ASSERT_NE(entry.Create(nullptr, L"列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE), nullptr);
        uitest::OnNextModal([&](QWidget*) {
            uitest::Find(entry, L"entedtmessage")->SetText(L"");
            uitest::Type(uitest::Find(entry, L"entedtmessage"), name);
            uitest::Click(entry, L"entbtnok");
        });
        EXPECT_EQ(entry.ShowModal(), ID_ENTERTEXT_OK) << name.toStdString();
        // The name is read after the dialog has closed, and comes back exactly as typed:
        // "my.photo" keeps its dot and the three blanks are not trimmed.
        EXPECT_EQ(entry.m_strText.str(), name.toStdWString());
    }
}

TEST_F(EnterTextTest, AnEmptyNameKeepsTheDialogOpenWithoutAWord) {
    bool stayedOpen = false;
    uitest::OnNextModal([&](QWidget*) {
        Edit()->SetText(L"");
        uitest::Click(dlg, L"entbtnok");
        uitest::ProcessEvents(20);
        // A window handle that is still there after the events have run shows that OK did not
        // close the dialog. The cancel click then ends the modal loop.
        stayedOpen = dlg.GetHWND() != nullptr;
        uitest::Click(dlg, L"entbtncancel");
    });
    EXPECT_EQ(dlg.ShowModal(), 2u);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(EnterTextTest, EveryForbiddenCharacterIsRefusedWithTheList) {
    // Each of the nine forbidden characters stands between two letters, so it is refused by itself
    // and not for its place in the name.
    for (const char* bad : {"a/b", "a\\b", "a?b", "a:b", "a*b", "a\"b", "a<b", "a>b", "a|b"}) {
        EnterText entry;
        ASSERT_NE(entry.Create(nullptr, L"列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE), nullptr);
        CControlUI* edit = uitest::Find(entry, L"entedtmessage");
        std::wstring said;
        std::wstring keptText;
        uitest::OnNextModal([&](QWidget*) {
            // The edit is not cleared first: a new entry starts empty, which the comparison with
            // keptText relies on.
            uitest::Type(edit, bad);
            uitest::Click(entry, L"entbtnok");
        });
        // This second handler is for the message box that the refused OK brings up while the entry
        // is still modal.
        uitest::OnNextModal([&](QWidget* shown) {
            DuiLib::WindowImplBase* box = uitest::WindowOf(shown);
            ASSERT_NE(box, nullptr);
            said = uitest::Find(*box, L"msglbltext")->GetText().str();
            uitest::Click(*box, L"umbbtnok");
            // Back in the entry, which still holds the text.
            uitest::ProcessEvents(20);
            keptText = edit->GetText().str();
            uitest::Click(entry, L"entbtncancel");
        });
        EXPECT_EQ(entry.ShowModal(), 2u) << bad;
        EXPECT_EQ(said, L"文件名不能包含下列任何字符:/\\?:*\"<>|") << bad;
        EXPECT_EQ(keptText, QString(bad).toStdWString());
    }
}

TEST_F(EnterTextTest, CancelAndTheDesktopsCloseGiveTwoAndNoName) {
    for (bool byDesktop : {false, true}) {
        EnterText entry;
        ASSERT_NE(entry.Create(nullptr, L"列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE), nullptr);
        uitest::OnNextModal([&](QWidget* shown) {
            uitest::Type(uitest::Find(entry, L"entedtmessage"), "typed");
            if (byDesktop) shown->close();
            else uitest::Click(entry, L"entbtncancel");
        });
        EXPECT_EQ(entry.ShowModal(), 2u) << byDesktop;
        // Text was typed in both passes, so an empty m_strText shows that the name is handed over
        // only when OK accepts it.
        EXPECT_TRUE(entry.m_strText.IsEmpty());
    }
}
