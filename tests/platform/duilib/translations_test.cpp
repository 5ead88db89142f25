// Qt's own dialogs speak the language of the environment, as the system's
// dialogs of a Windows program speak the system's: the message boxes and
// the file and folder choosers. Each case starts the toolkit in a process
// of its own, with LANG set as a user's session sets it.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <cstdlib>

#include <gtest/gtest.h>

#include "duilib/core/messageloop.h"
#include "duilib/core/modalobserver.h"
#include "duilib/desktop/filedialogs.h"
#include "support/freshprocess.h"
#include "support/scratchdir.h"
#include "win/msgbox.h"

namespace {

struct Texts {
    QStringList boxButtons;     // of an OK and Cancel box
    QString lookIn;             // the chooser's label of the folder shown
    QStringList chooserButtons;  // the folder chooser's
};

QStringList ButtonTexts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (const QAbstractButton* b : buttons) texts << b->text();
    return texts;
}

// Starts the toolkit under that LANG, opens a message box and the folder
// chooser, and reads their texts.
Texts QtTextsUnder(const char* lang) {
    // The folder chooser opens in HOME.
    ScratchDir home;
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    setenv("LANG", lang, 1);
    for (const char* other : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(other);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "translations_test";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    DuiLib::loop::Install();

    Texts seen;
    DuiLib::SetModalObserver([&seen](QWidget* shown) {
        if (auto* box = qobject_cast<QMessageBox*>(shown)) {
            seen.boxButtons = ButtonTexts(box->buttons());
            box->reject();
        } else if (auto* chooser = qobject_cast<QFileDialog*>(shown)) {
            if (auto* label = chooser->findChild<QLabel*>(QStringLiteral("lookInLabel"))) seen.lookIn = label->text();
            if (auto* buttons = chooser->findChild<QDialogButtonBox*>()) seen.chooserButtons = ButtonTexts(buttons->buttons());
            chooser->reject();
        }
    });
    EXPECT_EQ(win::MessageBoxW(nullptr, L"获取控件失败", L"MsgWnd", MB_OKCANCEL), IDCANCEL);
    EXPECT_TRUE(BrowseForFolder().IsEmpty());
    DuiLib::SetModalObserver({});
    return seen;
}

TEST(QtTexts, ChineseUnderAChineseLanguage) {
    if (!RunsAlone()) return;
    // Qt reads LANG itself: no glibc locale of that name need exist.
    const Texts seen = QtTextsUnder("zh_CN.UTF-8");
    EXPECT_EQ(seen.boxButtons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_EQ(seen.lookIn, QStringLiteral("查找范围："));
    EXPECT_EQ(seen.chooserButtons, (QStringList{QStringLiteral("选择(&C)"), QStringLiteral("取消")}));
}

TEST(QtTexts, EnglishUnderC) {
    if (!RunsAlone()) return;
    const Texts seen = QtTextsUnder("C");
    EXPECT_EQ(seen.boxButtons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    EXPECT_EQ(seen.lookIn, QStringLiteral("Look in:"));
    EXPECT_EQ(seen.chooserButtons, (QStringList{QStringLiteral("&Choose"), QStringLiteral("Cancel")}));
}

}  // namespace
