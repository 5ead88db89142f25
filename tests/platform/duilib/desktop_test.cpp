// The desktop services the windows call: file dialogs, message boxes and
// the font list.
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/duilib/testwindow.h"
#include "support/uitest.h"

using namespace DuiLib;

// Drives the desktop services through real Qt dialogs and checks the Windows-style results they
// hand back. A dialog call blocks until its window closes, so each test first registers a handler
// with OnNextModal, which then fills in, accepts or dismisses the window from inside that call.
// The text conversions and the font list need no window and are checked directly.
class DesktopTest : public UiTest {};

TEST(DialogText, FiltersAndSelections) {
    // Name and pattern alternate, each ended by a null, and an empty string closes the list. Each
    // pair becomes one Qt filter, with semicolons turned into spaces.
    const wchar_t filter[] = L"所有文件(*.*)\0*.*\0图片\0*.png;*.jpg\0\0";
    EXPECT_EQ(desktop::ParseDialogFilter(filter),
              (QStringList{QStringLiteral("所有文件(*.*) (*.*)"), QStringLiteral("图片 (*.png *.jpg)")}));
    EXPECT_TRUE(desktop::ParseDialogFilter(nullptr).isEmpty());
    // One path stays whole, while several become their folder followed by the bare names, one per
    // line. Files in the root keep "/" as the folder line.
    struct Case {
        std::vector<std::wstring> paths;
        std::wstring want;
    } cases[] = {
        {{}, L""},
        {{L"/pics/a.jpg"}, L"/pics/a.jpg"},
        {{L"/pics/a.jpg", L"/pics/b.png"}, L"/pics\na.jpg\nb.png"},
        {{L"/a.jpg", L"/b c.png"}, L"/\na.jpg\nb c.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::MultiSelectionText(c.paths), c.want);
}

TEST_F(DesktopTest, MultiFileDialogGivesEveryChosenFileAndMovesTheCurrentFolder) {
    QDir().mkpath(QString::fromStdString(Home().file("pics")));
    std::vector<std::string> names;
    // More names than a 1024-character buffer would hold.
    for (int i = 0; i < 40; ++i) names.push_back("图片-" + std::string(30, 'x') + std::to_string(i) + ".jpg");
    for (const std::string& n : names) ASSERT_TRUE(WriteFile(Home().file("pics/" + n), "x"));
    // Starts outside pics, so the folder check further down can succeed only if the dialog moved
    // it.
    QDir::setCurrent(QString::fromStdString(Home().path()));
    uitest::OnNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<QFileDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QString::fromStdString(Home().file("pics")));
        QString quoted;
        // Qt's file dialog reads several quoted names in its name field as a multiple selection.
        for (const std::string& n : names) quoted += QStringLiteral("\"%1\" ").arg(QString::fromStdString(n));
        dialog->selectFile(quoted);
        // Invoked by name because accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const wchar_t filter[] = L"jpg(*.jpg)\0*.jpg\0\0";
    CDuiString text = OpenMultiFileDialog(filter, nullptr);
    std::wstring want = win::FromUtf8(Home().file("pics"));
    for (const std::string& n : names) want += L"\n" + win::FromUtf8(n);
    EXPECT_EQ(text.str(), want);
    // currentPath() has no trailing slash here, so one is added to match the expected path.
    EXPECT_EQ(QDir::currentPath().toStdString() + "/", Home().file("pics/"));

    uitest::OnNextModal([](QWidget* shown) { qobject_cast<QFileDialog*>(shown)->reject(); });
    EXPECT_TRUE(OpenFileDialog(filter, nullptr).IsEmpty());
}

TEST_F(DesktopTest, MessageBoxesAnswerWithTheButtonPressed) {
    struct Case {
        UINT type;
        const char* press;
        int want;
    } cases[] = {
        {MB_OK, "确定", IDOK},
        {MB_OKCANCEL, "取消", IDCANCEL},
        {MB_YESNO, "否", IDNO},
    };
    for (const Case& c : cases) {
        // Registered anew in each round, since a handler serves only the next modal window.
        uitest::OnNextModal([&](QWidget* box) {
            EXPECT_EQ(qobject_cast<QMessageBox*>(box)->text(), QStringLiteral("获取控件失败"));
            EXPECT_TRUE(uitest::PressMessageBoxButton(box, QString::fromUtf8(c.press)));
        });
        EXPECT_EQ(win::MessageBoxW(nullptr, L"获取控件失败", L"MsgWnd", c.type), c.want);
    }
}

TEST_F(DesktopTest, FontListIsSortedAndHasChineseFaces) {
    std::vector<std::wstring> families = win::EnumFontFamilies();
    // An empty list would pass the sorting check, so it ends the test here.
    ASSERT_FALSE(families.empty());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_TRUE(std::any_of(families.begin(), families.end(), [](const std::wstring& f) {
        return f.find(L"CJK") != std::wstring::npos || f.find(L"WenQuanYi") != std::wstring::npos;
    }));
}
