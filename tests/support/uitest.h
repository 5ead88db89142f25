// Window tests: the real windows in this process on Qt's offscreen
// platform, driven as a user drives them.
//
//   class MyWindowTest : public UiTest {};
//   TEST_F(MyWindowTest, OkCloses) {
//       MsgMessageBox box(nullptr, L"text", L"", 1);
//       uitest::OnNextModal([](QWidget*) { uitest::Click(box, L"umbbtnok"); });
//       EXPECT_EQ(box.ShowModal(), 1u);
//   }
//
// Each test gets its own HOME and XDG folders; the skin is the real one in
// layout/ beside the test programs (UiTest::SkinFolder()).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

#include "duilib/duilib.h"
#include "support/scratchdir.h"
#include "win/text.h"

class QWidget;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The skin beside the test programs, ending with "/".
    static std::wstring SkinFolder();
    const ScratchDir& Home() const { return *m_home; }

private:
    std::unique_ptr<ScratchDir> m_home;
};

namespace uitest {

// Creates the offscreen application on first use, its language Chinese.
void EnsureApp();

// The control of that name; a failed assertion when the skin lacks it.
DuiLib::CControlUI* Find(DuiLib::CPaintManagerUI& pm, const wchar_t* name);
DuiLib::CControlUI* Find(DuiLib::WindowImplBase& window, const wchar_t* name);

// A left click in the middle of the control's widget, as the mouse does it.
void Click(DuiLib::CControlUI* control);
void Click(DuiLib::WindowImplBase& window, const wchar_t* name);
// Press at one point of the control and release at another (widget
// coordinates relative to the control's top-left), moving in between.
void Drag(DuiLib::CControlUI* control, QPoint from, QPoint to);
// Types into an edit (CEditUI or CRichEditUI) key by key.
void Type(DuiLib::CControlUI* edit, const QString& text);
// Picks an item of a combo from its drop-down with the keyboard.
void ChooseComboItem(DuiLib::CControlUI* combo, int index);
// Drops local files on the window, as a file manager does.
void DropFiles(DuiLib::CWindowWnd& window, const QStringList& paths);
// The same with the file URLs as given ("%FF" for a byte of a name that is
// not UTF-8).
void DropUrls(DuiLib::CWindowWnd& window, const QList<QUrl>& urls);

// Runs the event loop until the condition holds or the time is up. The
// limit is only for a condition that never comes: a loaded machine or a
// sanitizer build may take many times longer than an idle one.
bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
void ProcessEvents(int forMs = 0);

// The next modal window (toolkit window, message box or file dialog) is
// handed to `answer` once it shows. Several calls queue answers in order.
void OnNextModal(std::function<void(QWidget* dialog)> answer);
// The toolkit window of a modal widget, or null for a message box or a
// file dialog.
DuiLib::WindowImplBase* WindowOf(QWidget* dialog);
// Presses the message box button with that text, its mnemonic left out.
bool PressMessageBoxButton(QWidget* box, const QString& text);

QImage Render(DuiLib::CWindowWnd& window);
bool RenderToPng(DuiLib::CWindowWnd& window, const std::string& path);
// Whether every character of the text has a real glyph (no box) in the
// font or in the fonts it falls back to.
bool HasGlyphs(const QFont& font, const QString& text);

}  // namespace uitest
