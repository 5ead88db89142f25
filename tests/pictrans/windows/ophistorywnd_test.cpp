// The history window on an output folder made at test time: its rows, and
// open, show in folder, rename and delete clicked in them. Opening goes to
// a stand-in xdg-open and showing to a stand-in file manager, which record
// what they were asked.
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <ctime>
#include <filesystem>
#include <memory>

#include "common/settings.h"
#include "pictrans/windows/ophistorywnd.h"
#include "support/desktopopener.h"
#include "support/isolatedhome.h"
#include "support/sessionbus.h"
#include "support/uitest.h"
#include "win/shell.h"
#include "win/text.h"

using DuiLib::CContainerUI;
using DuiLib::CControlUI;
using DuiLib::CListUI;
using DuiLib::WindowImplBase;

class HistoryTest : public UiTest {
protected:
    // The home comes before the first use of Out() and SetSavePath(), which both build their paths
    // from it.
    void SetUp() override {
        UiTest::SetUp();
        m_home = std::make_unique<IsolatedHome>();
        std::filesystem::create_directories(Out(""));
        SetSavePath(m_home->home() + "out");
    }
    // Removes the settings file so that the next test does not start with this folder. The order
    // matters: the file manager goes before the bus it was given the address of, and the opener
    // before the home it was built on. Tests that never called Stands() have null pointers here,
    // and resetting those does nothing.
    void TearDown() override {
        std::filesystem::remove(win::ToUtf8(IniFile().GetPath()));
        m_fileManager.reset();
        m_bus.reset();
        m_opener.reset();
        m_home.reset();
        UiTest::TearDown();
    }

    // The settings file beside the test program, which the cases of this
    // program take one at a time.
    static void SetSavePath(const std::string& folder) {
        // A failed ASSERT leaves only this helper and not the test that called it; the same holds
        // for the other helpers here that assert.
        ASSERT_TRUE(WriteFile(win::ToUtf8(IniFile().GetPath()), "[COMMON]\nSAVEPATH=" + folder + "\n"));
    }
    // The name is appended as it stands, so home() has to end in a slash, and Out("") is the
    // folder itself with a trailing slash.
    std::string Out(const std::string& name) const { return m_home->home() + "out/" + name; }
    // A picture of that size, in the format of its name.
    void Picture(const std::string& name, int width = 64, int height = 48) const {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(qRgb(24, 175, 240));
        ASSERT_TRUE(picture.save(QString::fromStdString(Out(name)), QFileInfo(QString::fromStdString(name)).suffix().toLatin1()));
    }
    // The bus must run before its address can be put into the environment, and the file manager
    // needs that address to be reached there. Call it before Open() in tests that press open or
    // show in folder.
    void Stands() {
        m_opener = std::make_unique<DesktopOpener>(*m_home);
        m_bus = std::make_unique<PrivateSessionBus>();
        m_home->Set("DBUS_SESSION_BUS_ADDRESS", m_bus->Address());
        m_fileManager = std::make_unique<FakeFileManager>(m_bus->Address());
    }

    // Whatever the list should show has to be on disk, and the settings written, before this call.
    void Open() {
        ASSERT_NE(history.Create(nullptr, L"文件列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE), nullptr);
        history.CenterWindow();
        uitest::ProcessEvents();
    }
    // Looked up anew on each call and used by the row helpers without a null check, so Open() must
    // have succeeded before them.
    CListUI* List() { return static_cast<CListUI*>(uitest::Find(history, L"fohistoryList_records")); }
    int Rows() { return List()->GetCount(); }
    std::wstring Text(int row, const wchar_t* label) {
        auto* item = static_cast<CContainerUI*>(List()->GetItemAt(row));
        CControlUI* c = item ? item->FindSubControl(label) : nullptr;
        // A missing row or label gives a text that no expected value matches, so the comparison
        // fails with a readable message instead of a crash.
        return c ? c->GetText().str() : L"<none>";
    }
    std::wstring Name(int row) { return Text(row, L"fohistorylblfilename"); }
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (int i = 0; i < Rows(); ++i) names.push_back(Name(i));
        return names;
    }
    void Press(int row, const wchar_t* button) {
        auto* item = static_cast<CContainerUI*>(List()->GetItemAt(row));
        ASSERT_NE(item, nullptr);
        uitest::Click(item->FindSubControl(button));
        uitest::ProcessEvents();
    }
    // Answers the next name entry with the text, or cancels it.
    static void EnterName(const QString& text, bool accept = true) {
        // Text and answer are captured by value because the handler runs after EnterName has
        // returned. Handlers queued one after the other answer successive dialogs, which lets a
        // test queue a name and then the message that follows it.
        uitest::OnNextModal([text, accept](QWidget* shown) {
            WindowImplBase* entry = uitest::WindowOf(shown);
            ASSERT_NE(entry, nullptr);
            CControlUI* edit = uitest::Find(*entry, L"entedtmessage");
            // The entry is cleared first, so that the typed text is the whole name and is not
            // added to one already there.
            edit->SetText(L"");
            uitest::Type(edit, text);
            uitest::Click(*entry, accept ? L"entbtnok" : L"entbtncancel");
        });
    }
    // Notes the text of the next message box of the program and closes it.
    static void NoteMessage(std::wstring& text) {
        // The string is captured by reference and must outlive the dialog. It stays as it was if
        // no box appears.
        uitest::OnNextModal([&text](QWidget* shown) {
            WindowImplBase* box = uitest::WindowOf(shown);
            ASSERT_NE(box, nullptr);
            text = uitest::Find(*box, L"msglbltext")->GetText().str();
            uitest::Click(*box, L"umbbtnok");
        });
    }
    static void AnswerDeleteQuestion(const char* button, std::wstring& question) {
        uitest::OnNextModal([button, &question](QWidget* shown) {
            // Unlike the name entry and the message box, the question is a Qt message box, so its
            // text is found through the object name Qt gives the label, and its button through the
            // caption.
            question = shown->findChild<QLabel*>("qt_msgbox_label")->text().toStdWString();
            EXPECT_TRUE(uitest::PressMessageBoxButton(shown, QString::fromUtf8(button)));
        });
    }

    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<DesktopOpener> m_opener;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<FakeFileManager> m_fileManager;
    // Constructed with the fixture, before SetUp, and destroyed after TearDown; the window itself
    // only comes into being in Open().
    OphistoryWnd history;
};

TEST_F(HistoryTest, ListsThePicturesOfTheOutputFolderByDescendingName) {
    Picture("b.png", 64, 48);
    Picture("a.jpg", 30, 20);
    Picture("A.JPG", 8, 6);
    // From here on come entries that test the filter. The PDF, the name without extension, the
    // empty file without write permission, the hidden file and the folder named like a picture
    // must not get a row, while broken.bmp must get one although it cannot be read as a picture.
    ASSERT_TRUE(WriteFile(Out("c.pdf"), "%PDF-1.3"));
    ASSERT_TRUE(WriteFile(Out("notes"), ""));
    ASSERT_TRUE(WriteFile(Out("broken.bmp"), "not a picture"));
    ASSERT_TRUE(WriteFile(Out("read-only.jpg"), ""));
    chmod(Out("read-only.jpg").c_str(), 0444);
    ASSERT_TRUE(WriteFile(Out(".hidden.jpg"), ""));
    std::filesystem::create_directories(Out("d.jpg"));
    // The target is relative and is resolved from the link's own folder, so it means the b.png
    // beside it.
    ASSERT_EQ(symlink("b.png", Out("link.png").c_str()), 0);
    const std::string odd = "q \"quoted\" 'x'\nline.png";
    Picture(odd, 5, 7);
    Open();

    // A link to a picture is that picture.
    const std::vector<std::wstring> want = {win::FromUtf8(odd), L"link.png", L"broken.bmp", L"b.png", L"a.jpg", L"A.JPG"};
    ASSERT_EQ(Names(), want);
    // Sizes stand in the order of the rows. The link shows the 64 x 48 of its target, and the
    // unreadable file shows 0 x 0.
    const std::wstring sizes[] = {L"5 x 7", L"64 x 48", L"0 x 0", L"64 x 48", L"30 x 20", L"8 x 6"};
    char today[16];
    const time_t now = time(nullptr);
    struct tm utc {};
    // The expected date is taken in UTC, so the time zone of the machine does not enter into it.
    gmtime_r(&now, &utc);
    strftime(today, sizeof today, "%Y-%m-%d", &utc);
    for (int i = 0; i < Rows(); ++i) {
        EXPECT_EQ(Text(i, L"fohistorylblimagesize"), sizes[i]) << i;
        EXPECT_EQ(Text(i, L"fohistorylbloptype"), L"转换");
        EXPECT_EQ(win::ToUtf8(Text(i, L"fohistorylblopdate")), today);
    }
    // Row 3 is b.png. Its label holds the bare name and its tooltip the full path.
    auto* row = static_cast<CContainerUI*>(List()->GetItemAt(3));
    EXPECT_EQ(win::ToUtf8(row->FindSubControl(L"fohistorylblfilename")->GetToolTip().str()), Out("b.png"));
}

TEST_F(HistoryTest, AMissingFolderGivesAnEmptyList) {
    // The folder is named in the settings but never created; the window must still open, with no
    // rows.
    SetSavePath(Out("nowhere"));
    Open();
    EXPECT_EQ(Rows(), 0);
}

TEST_F(HistoryTest, OpensAndShowsTheFileOfTheRow) {
    Stands();
    // Quotes, a line break and non-ASCII bytes would be changed by careless quoting or splitting
    // on the way to another program. z.png sorts first, which puts this file in row 1 and shows
    // that the row pressed decides.
    const std::string name = "a \"b\" 'c'\n\xE5\x9B\xBE.png";
    Picture(name);
    Picture("z.png");
    Open();
    ASSERT_EQ(Rows(), 2);
    Press(1, L"fohistorybtnopenfile");
    EXPECT_EQ(m_opener->Opened(), Out(name));
    Press(1, L"fohistorybtnopenfolder");
    const std::vector<std::string> shown = m_fileManager->ShownItems();
    ASSERT_EQ(shown.size(), 1u);
    // The file manager is asked with a file URI, whereas the opener above got the plain path.
    EXPECT_EQ(shown[0], win::FileUri(Out(name)));
    EXPECT_FALSE(m_opener->Ran());
}

TEST_F(HistoryTest, RenameMovesTheFileOfTheRowAndNeverReplacesAnother) {
    struct Case {
        const char* what;
        QString entered;
        bool accept;
        const char* wantFile;      // the file of row "a.jpg" afterwards
        const wchar_t* wantRow;    // the row's name afterwards
        const wchar_t* wantMessage;
    } cases[] = {
        {"a new name", "x", true, "x.jpg", L"x.jpg", L""},
        {"a full stop in it", "my.photo", true, "my.photo.jpg", L"my.photo.jpg", L""},
        {"cancelled", "x", false, "a.jpg", L"a.jpg", L""},
        {"the name it has", "a", true, "a.jpg", L"a.jpg", L""},
        {"the name of another file", "b", true, "a.jpg", L"a.jpg", L"已有名为“b.jpg”的文件，请换一个名称。"},
        {"the name of a folder", "sub", true, "a.jpg", L"a.jpg", L"已有名为“sub.jpg”的文件，请换一个名称。"},
    };
    for (const Case& c : cases) {
        // The folder is built afresh for each case, since an earlier one may have renamed a.jpg. A
        // new window is needed as well, because its rows come from the folder as it was at
        // creation.
        std::filesystem::remove_all(Out(""));
        std::filesystem::create_directories(Out("sub.jpg"));
        Picture("a.jpg");
        Picture("b.jpg", 10, 10);
        OphistoryWnd window;
        ASSERT_NE(window.Create(nullptr, L"文件列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE), nullptr);
        auto* list = static_cast<CListUI*>(uitest::Find(window, L"fohistoryList_records"));
        // Two rows and not three: the folder sub.jpg is no picture. It only serves as a name that
        // is taken.
        ASSERT_EQ(list->GetCount(), 2) << c.what;
        auto* row = static_cast<CContainerUI*>(list->GetItemAt(1));
        ASSERT_STREQ(row->FindSubControl(L"fohistorylblfilename")->GetText(), L"a.jpg");

        std::wstring message;
        EnterName(c.entered, c.accept);
        // Queued only where a message is due; otherwise the unused handler would be left over for
        // the first dialog of the next case.
        if (*c.wantMessage) NoteMessage(message);
        uitest::Click(row->FindSubControl(L"fohistorybtnmodifyname"));
        uitest::ProcessEvents();

        EXPECT_EQ(message, c.wantMessage) << c.what;
        // The row pointer from before the click is used again, so a rename has to change the row
        // in place and not build a new one.
        EXPECT_STREQ(row->FindSubControl(L"fohistorylblfilename")->GetText(), c.wantRow) << c.what;
        EXPECT_EQ(win::ToUtf8(row->FindSubControl(L"fohistorylblfilename")->GetToolTip().str()), Out(c.wantFile))
            << c.what;
        EXPECT_TRUE(std::filesystem::is_regular_file(Out(c.wantFile))) << c.what;
        // b.jpg is 10 wide and a.jpg 64, so a width of 10 proves that b.jpg was not overwritten.
        EXPECT_EQ(QImage(QString::fromStdString(Out("b.jpg"))).width(), 10) << c.what;
        EXPECT_TRUE(std::filesystem::is_directory(Out("sub.jpg"))) << c.what;
        // Three entries remain in every case: the file of the row, b.jpg and sub.jpg. A copy left
        // under the old name would make four.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Out("")), {}), 3) << c.what;
    }
}

TEST_F(HistoryTest, ARenamedRowOpensItsNewFile) {
    Stands();
    Picture("a.jpg");
    Open();
    EnterName("renamed");
    Press(0, L"fohistorybtnmodifyname");
    ASSERT_EQ(Name(0), L"renamed.jpg");
    Press(0, L"fohistorybtnopenfile");
    EXPECT_EQ(m_opener->Opened(), Out("renamed.jpg"));
}

TEST_F(HistoryTest, RenamingAFileThatWentAwaySaysSoAndKeepsTheRow) {
    Picture("a.jpg");
    Open();
    // The file vanishes after the row was made, so the failure only shows once a name has been
    // entered; hence the two dialogs queued below.
    std::filesystem::remove(Out("a.jpg"));
    std::wstring message;
    EnterName("x");
    NoteMessage(message);
    Press(0, L"fohistorybtnmodifyname");
    EXPECT_EQ(message, L"重命名失败：文件已不存在。");
    EXPECT_EQ(Name(0), L"a.jpg");
    EXPECT_FALSE(std::filesystem::exists(Out("x.jpg")));
}

TEST_F(HistoryTest, DeleteAsksFirstAndRemovesTheFileOfTheRow) {
    Picture("a.jpg");
    Picture("b.jpg");
    Open();
    std::wstring question;
    // The answer is no at first, and both row and file must survive it.
    AnswerDeleteQuestion("否", question);
    Press(1, L"fohistorybtndeletefile");
    EXPECT_EQ(question, L"确定要删除文件吗");
    EXPECT_EQ(Rows(), 2);
    EXPECT_TRUE(std::filesystem::exists(Out("a.jpg")));

    // The row acts on the file it was made for, also when the output folder
    // of the settings changed meanwhile.
    std::filesystem::create_directories(m_home->home() + "other");
    // A file of the same name in the new folder shows which path is used: building it again from
    // the settings would delete this one.
    ASSERT_TRUE(WriteFile(m_home->home() + "other/a.jpg", "keep"));
    SetSavePath(m_home->home() + "other");
    AnswerDeleteQuestion("是", question);
    Press(1, L"fohistorybtndeletefile");
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"b.jpg"});
    EXPECT_FALSE(std::filesystem::exists(Out("a.jpg")));
    EXPECT_TRUE(std::filesystem::exists(Out("b.jpg")));
    EXPECT_EQ(ReadFile(m_home->home() + "other/a.jpg"), "keep");
}

TEST_F(HistoryTest, ADeleteThatFailsSaysSoAndKeepsTheRow) {
    Picture("a.jpg");
    Picture("b.jpg");
    Open();
    // What lies under the name now is a folder, which a delete of a file
    // leaves alone.
    std::filesystem::remove(Out("a.jpg"));
    // The subfolder also keeps a.jpg from being an empty folder, which a plain remove call could
    // delete.
    std::filesystem::create_directories(Out("a.jpg/inside"));
    std::wstring question, message;
    AnswerDeleteQuestion("是", question);
    NoteMessage(message);
    Press(1, L"fohistorybtndeletefile");
    EXPECT_EQ(message, L"删除文件失败：文件可能正在使用，或没有删除它的权限。");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"b.jpg", L"a.jpg"}));
    EXPECT_TRUE(std::filesystem::exists(Out("a.jpg/inside")));

    // A file that is already gone just leaves the list.
    std::filesystem::remove(Out("b.jpg"));
    // No message is queued after the question, as a file already gone counts as deleted and not as
    // a failure.
    AnswerDeleteQuestion("是", question);
    Press(0, L"fohistorybtndeletefile");
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"a.jpg"});
}

// Under AddressSanitizer every allocation takes its whole stack, and ten
// thousand rows of widgets take minutes; a tenth takes the same path.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kManyPictures = 1000;
#else
constexpr int kManyPictures = 10000;
#endif

TEST_F(HistoryTest, TenThousandPictures) {
    Picture("img00000.png", 2, 3);
    const std::string png = ReadFile(Out("img00000.png"));
    // The picture is encoded once and its bytes are written under the other names, which spares an
    // encoding per file. Five digits with leading zeros make the order of names that of the
    // numbers, so with 10000 files row 0 is img09999.png and the last row img00000.png. This holds
    // up to 100000 files.
    for (int i = 1; i < kManyPictures; ++i) {
        char name[32];
        snprintf(name, sizeof name, "img%05d.png", i);
        ASSERT_TRUE(WriteFile(Out(name), png));
    }
    Open();
    ASSERT_EQ(Rows(), kManyPictures);
    char first[32];
    snprintf(first, sizeof first, "img%05d.png", kManyPictures - 1);
    EXPECT_EQ(win::ToUtf8(Name(0)), first);
    EXPECT_EQ(Name(kManyPictures - 1), L"img00000.png");
    EXPECT_EQ(Text(kManyPictures / 2, L"fohistorylblimagesize"), L"2 x 3");
    // Queued before ShowModal(), which blocks until the window is closed. The close button gives
    // the result 2, the same as a close from outside in the next test.
    uitest::OnNextModal([&](QWidget*) { uitest::Click(history, L"closebtn"); });
    EXPECT_EQ(history.ShowModal(), 2u);
}

TEST_F(HistoryTest, ClosedByTheWindowManager) {
    Picture("a.jpg");
    Open();
    uitest::OnNextModal([](QWidget* shown) { shown->close(); });
    EXPECT_EQ(history.ShowModal(), 2u);
}
