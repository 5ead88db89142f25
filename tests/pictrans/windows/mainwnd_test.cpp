// The main window as a user meets it: its title area and the way out, the
// pages that follow the function options and the list, the ways files get
// into the list (drops, dialogs, folders), the row buttons and the output
// folder.
#include <sys/stat.h>

#include <QWidget>
#include <fstream>

#include "duilib/core/messageloop.h"
#include "mainwindowtest.h"
#include "pictrans/windows/prochelpers.h"
#include "pictrans/windows/warningexitwindowwnd.h"
#include "pictrans/windows/watermarkposwnd.h"

using namespace DuiLib;

namespace {

// The cast is not checked, so the name must belong to an option control; any other kind of control
// would be read as the wrong type.
bool Selected(MainWnd& main, const wchar_t* option) {
    return static_cast<COptionUI*>(uitest::Find(main, option))->IsSelected();
}

// The picker is a window of its own with its own host widget, so its visibility is read there and
// does not follow from the page number.
bool PickerShown(MainWnd& main) { return main.GetWatermarkPosWnd()->GetHostWidget()->isVisible(); }

}  // namespace

// The tests act through the inherited helpers (drops, presses, dialog choices) and then read the
// outcome from controls, settings or the disk. This class adds the one answer that has to be
// arranged in advance, the exit question's.
class MainWndTest : public MainWindowTest {
protected:
    // Answers the exit question with these clicks.
    void AnswerExit(std::vector<const wchar_t*> clicks) {
        // Call this before the press that brings up the question: the handler runs when the next
        // modal window shows, and by then the press is still waiting for its answer. The clicks
        // are captured by value because the handler runs after this call has returned.
        uitest::OnNextModal([clicks](QWidget* shown) {
            WindowImplBase* question = uitest::WindowOf(shown);
            // A failed assertion returns from the handler alone, so no click lands on a window of
            // another kind. A null question fails here too.
            ASSERT_NE(dynamic_cast<WarningExitWindowWnd*>(question), nullptr);
            for (const wchar_t* name : clicks) uitest::Click(*question, name);
        });
    }
};

TEST_F(MainWndTest, StartsOnTheStartPageWithItsTitle) {
    EXPECT_EQ(g_lpMainWnd, &main);
    EXPECT_EQ(g_lpMainUI, &main.m_PaintManager);
    EXPECT_EQ(main.GetHostWidget()->windowTitle(), QStringLiteral("Pictrans"));
    EXPECT_TRUE(main.GetHostWidget()->acceptDrops());
    // The position must be 0, so the text has to begin with "(V"; what follows is left open.
    EXPECT_EQ(CDuiString(uitest::Find(main, L"logoversion")->GetText()).Find(L"(V"), 0);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(ListVisible());
    EXPECT_FALSE(PickerShown(main));
    // The window style offers no maximise box, although the window can be maximised through its
    // own button btnmax.
    EXPECT_EQ(win::GetWindowLongW(main.GetHWND(), GWL_STYLE) & WS_MAXIMIZEBOX, 0);
    // Settings without the web addresses hide what would open them.
    EXPECT_FALSE(uitest::Find(main, L"gifadownloadgifapp")->IsVisible());
    EXPECT_FALSE(uitest::Find(main, L"mainoptmp")->IsVisible());
}

TEST_F(MainWndTest, QuitThroughTheExitQuestionSavesTheSettingsAndEndsTheLoop) {
    // A file in the list replaces the start page with page 1 before the option is pressed.
    Drop(Picture("a.png"));
    Press(L"optradpgfcfilerenameno");
    // The choice comes first and the OK button second, because OK acts on the radio button
    // selected at that moment. Here radio3 quits; radio2 in the next test minimises.
    AnswerExit({L"radio3", L"btnok"});
    Press(L"closebtnss");
    // Closing ends some time after the press, so the settings are read once the handle is null.
    ASSERT_TRUE(uitest::RunUntil([&] { return main.GetHWND() == nullptr; }));
    EXPECT_TRUE(loop::QuitRequested());
    // Nothing but the exit follows the press on the option, so a changed value here shows that
    // leaving the window wrote it.
    EXPECT_FALSE(CommonSettings().GetRename());
    EXPECT_EQ(CommonSettings().GetOutputQuality(), 100);
}

TEST_F(MainWndTest, CancelAndMinimiseKeepTheWindow) {
    AnswerExit({L"btncancel"});
    Press(L"closebtnss");
    // A close still waiting in the event queue gets the chance to run before the handle is
    // checked; otherwise a window about to vanish would pass.
    uitest::ProcessEvents(20);
    EXPECT_NE(main.GetHWND(), nullptr);
    EXPECT_FALSE(win::IsIconic(main.GetHWND()));

    AnswerExit({L"radio2", L"btnok"});
    Press(L"closebtnss");
    uitest::ProcessEvents(20);
    EXPECT_NE(main.GetHWND(), nullptr);
    EXPECT_TRUE(win::IsIconic(main.GetHWND()));
    // A minimised window and a quitting one both leave the screen; the loop's flag tells them
    // apart.
    EXPECT_FALSE(loop::QuitRequested());
}

TEST_F(MainWndTest, TheDesktopsCloseAsksToo) {
    AnswerExit({L"btncancel"});
    // close() on the host widget takes the path of the desktop's close rather than that of the
    // window's own button. The event has to be refused when the question is cancelled, or the
    // window would be gone here.
    main.GetHostWidget()->close();
    uitest::ProcessEvents(20);
    EXPECT_NE(main.GetHWND(), nullptr);
}

TEST_F(MainWndTest, MaximiseButtonToggles) {
    Press(L"btnmax");
    EXPECT_TRUE(win::IsZoomed(main.GetHWND()));
    // The same button has to restore the window, so its action depends on the window's present
    // state.
    Press(L"btnmax");
    EXPECT_FALSE(win::IsZoomed(main.GetHWND()));
}

TEST_F(MainWndTest, FunctionOptionsPickThePageEvenWithAnEmptyList) {
    // The fields hold what must be true after the press: the page index, whether the list shows
    // and whether the picker window shows.
    struct Case {
        const wchar_t* option;
        int page;
        bool list;
        bool picker;
    };
    // Only format conversion waits for files: with none it stays on the start page.
    const Case cases[] = {
        {L"mainoptcs", 2, true, false},
        {L"mainoptaw", 3, true, true},
        {L"mainoptheicc", 4, true, false},
        {L"mainoptfc", 0, false, false},
    };
    // The window is kept from case to case, so each press starts on the page the one before left.
    // After page 3 with the picker shown, the next case expects page 4 with the picker hidden, and
    // the last has to lead from page 4 back to 0 and hide the list.
    for (const Case& c : cases) {
        Press(c.option);
        EXPECT_EQ(Page(), c.page) << win::ToUtf8(c.option);
        EXPECT_EQ(ListVisible(), c.list) << win::ToUtf8(c.option);
        EXPECT_EQ(PickerShown(main), c.picker) << win::ToUtf8(c.option);
    }
}

TEST_F(MainWndTest, TheFirstFileOpensTheRememberedPageAndTheLastRowGoneReturnsToStart) {
    Drop(Picture("a.png"));
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(Selected(main, L"mainoptfc"));
    EXPECT_TRUE(ListVisible());

    Press(L"mainoptaw");
    Drop(Picture("b.png"));
    // A drop into a list that already has a row leaves the chosen page alone: it stays 3 and does
    // not go back to 1.
    EXPECT_EQ(Page(), 3);
    EXPECT_TRUE(PickerShown(main));
    ASSERT_EQ(Rows(), 2);

    // Clearing the list keeps the page; deleting the last row returns to start.
    Press(L"btnclearlist");
    EXPECT_EQ(Rows(), 0);
    // An empty list is therefore not enough to show the start page; it depends on how the last row
    // went.
    EXPECT_EQ(Page(), 3);
    Drop(Picture("c.png"));
    PressInRow(0, L"pgfclsbtndeletefile");
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(ListVisible());
    EXPECT_FALSE(PickerShown(main));
    // On the start page the conversion option is marked although the watermark page is the one
    // remembered, so the marked option does not tell which page the next file opens.
    EXPECT_TRUE(Selected(main, L"mainoptfc"));

    // Back with a file, the remembered page is the watermark one.
    Drop(Picture("d.png"));
    EXPECT_EQ(Page(), 3);
    EXPECT_TRUE(Selected(main, L"mainoptaw"));
}

TEST_F(MainWndTest, ADropStopsAtTheFirstFileThatDoesNotFit) {
    const std::string readOnly = Picture("read only.png");
    // The file can still be read but has no write permission, and that alone must keep it out.
    chmod(readOnly.c_str(), 0444);
    // The folder's name ends like a picture's, so a test of the extension alone would let it in.
    std::filesystem::create_directories(In("folder.png"));
    struct Case {
        const char* what;
        QStringList drop;
        int added;
    };
    // The expected count is what was added before the stop. In the first case one.png goes in,
    // notes.txt ends the drop and two.png is not reached, which gives 1. In the second the
    // read-only file comes first, so three.png stays out as well and the count is 0.
    const Case cases[] = {
        {"the second is not a picture",
         {QString::fromStdString(Picture("one.png")), QString::fromStdString(In("notes.txt")),
          QString::fromStdString(Picture("two.png"))},
         1},
        {"read-only", {QString::fromStdString(readOnly), QString::fromStdString(Picture("three.png"))}, 0},
        {"a folder", {QString::fromStdString(In("folder.png"))}, 0},
        {"hidden", {QString::fromStdString(Picture(".hidden.png"))}, 0},
        {"missing", {QString::fromStdString(In("missing.png"))}, 0},
        {"a HEIC file outside the HEIC page", {QString::fromStdString(In("photo.heic"))}, 0},
    };
    // The table holds only the paths of these two files. They must exist before the loop, or their
    // cases would merely repeat the missing file.
    std::ofstream(In("notes.txt")) << "text";
    std::ofstream(In("photo.heic")) << "heic";
    for (const Case& c : cases) {
        // Rows stay in the list from case to case, so the difference is compared and not the
        // total.
        const int before = Rows();
        Drop(c.drop);
        EXPECT_EQ(Rows() - before, c.added) << c.what;
    }
    Press(L"mainoptheicc");
    Drop(In("photo.heic"));
    // One row is left from the first case, and the HEIC file refused above is the second, now that
    // its page is open.
    EXPECT_EQ(Rows(), 2);
}

// A link to a picture is that picture, and a name that is not UTF-8 keeps
// its bytes from the drop to the output written beside it.
TEST_F(MainWndTest, LinksAndNamesThatAreNotUtf8AreTaken) {
    const std::string picture = Picture("photo.png");
    const std::string link = In("link.png");
    ASSERT_EQ(symlink(picture.c_str(), link.c_str()), 0);
    // The bytes E9 and FF do not form valid UTF-8 here. The blank and the dot after them also end
    // the hex escapes, which would otherwise take in any hex digit that follows.
    const std::string latin1 = In("caf\xe9 \xff.png");
    // The picture is written under a plain name first and renamed afterwards, so only the file
    // system handles the odd bytes.
    std::filesystem::rename(Picture("latin1.png"), latin1);
    // A QString cannot carry these bytes unchanged, so the address is percent-encoded by hand from
    // the raw path. The slash is exempt, which keeps the path's structure.
    const QByteArray encoded = "file://" + QByteArray::fromStdString(latin1).toPercentEncoding("/");
    ASSERT_TRUE(encoded.endsWith("/caf%E9%20%FF.png"));
    uitest::DropUrls(main, {QUrl::fromLocalFile(QString::fromStdString(link)), QUrl::fromEncoded(encoded),
                            QUrl::fromLocalFile(QString::fromStdString(picture))});
    uitest::ProcessEvents();
    // The link and the picture it points to count as two rows. The order of the drop is kept, so
    // row 1 is the file with the odd name.
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(RowText(1, L"pgfclslblitemfullfilename"), win::FromUtf8(latin1));
    // The size can be known only if the file was opened under its exact bytes.
    EXPECT_EQ(RowText(1, L"pgfclslblitemfilewh"), L"64 x 48");

    // The output folder is set to the pictures' own folder, so the result has to appear beside its
    // source.
    ProcHelpers().SetSavePathText(CDuiString(win::FromUtf8(Home().file("in"))));
    Convert();
    EXPECT_EQ(Status(1), L"转换成功");
    EXPECT_EQ(Output(1), In("caf\xe9 \xff_Convert.jpg"));
    // The path shown in the row could be right while the file lies elsewhere, so the disk is asked
    // too.
    EXPECT_TRUE(std::filesystem::exists(In("caf\xe9 \xff_Convert.jpg")));
}

TEST_F(MainWndTest, NamesArriveWhole) {
    // Quotes, blanks, a line feed, Chinese and a name longer than 260.
    const std::string names[] = {"it's \"1\" $(x).png", "line\nfeed.png", "照片 一.png",
                                 std::string(200, 'n') + ".png"};
    QStringList paths;
    for (const std::string& name : names) paths << QString::fromStdString(Picture(name));
    // The folder must exist before a picture can be written into it.
    std::filesystem::create_directories(In(std::string(120, 'd')));
    // This part alone is 120 + 1 + 150 + 4 = 275 characters, past 260 before the leading folders
    // are counted, while each single name stays below the usual limit of 255 bytes.
    paths << QString::fromStdString(Picture(std::string(120, 'd') + "/" + std::string(150, 'f') + ".png"));
    Drop(paths);
    ASSERT_EQ(Rows(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RowText(i, L"pgfclslblitemfullfilename"), paths[i].toStdWString());
        EXPECT_EQ(RowText(i, L"pgfclslblitemfilewh"), L"64 x 48");
    }
}

TEST_F(MainWndTest, FilesAndFoldersFromTheDialogs) {
    // The start page's own button, then the list's.
    ChooseInNextDialog({QString::fromStdString(Picture("a.png")), QString::fromStdString(Picture("b.jpg"))});
    Press(L"pgfcbtnaddfile");
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Page(), 1);
    // The dialog is dismissed without a choice, which must leave the two rows as they are. The
    // cast needs the next modal window to be a Qt dialog.
    uitest::OnNextModal([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
    Press(L"btnaddfile");
    EXPECT_EQ(Rows(), 2);

    // A folder: its plain files that the engine takes, newest name first,
    // not its sub-folders.
    const std::string folder = Home().file("album");
    std::filesystem::create_directories(folder + "/sub");
    // The content is no picture, so the files can be picked by their names alone. Of the four,
    // b.txt and sub/d.png must stay out, which takes the list from 2 rows to 4.
    for (const char* name : {"a.jpg", "b.txt", "c.png", "sub/d.png"}) std::ofstream(folder + "/" + name) << "x";
    ChooseInNextDialog({QString::fromStdString(folder)});
    Press(L"btnaddfloder");
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(RowText(2, L"pgfclslblitemfilename"), L"c.png");
    EXPECT_EQ(RowText(3, L"pgfclslblitemfilename"), L"a.jpg");
    // A file whose content cannot be read as a picture keeps its row and shows zero for both
    // sides.
    EXPECT_EQ(RowText(3, L"pgfclslblitemfilewh"), L"0 x 0");
}

TEST_F(MainWndTest, TheChosenOutputFolderIsStoredAtOnce) {
    const std::string chosen = Home().file("新的 输出");
    std::filesystem::create_directories(chosen);
    ChooseInNextDialog({QString::fromStdString(chosen)});
    Press(L"btnsaveto");
    EXPECT_EQ(win::ToUtf8(uitest::Find(main, L"richsavepath")->GetText().str()), chosen);
    EXPECT_EQ(win::ToUtf8(uitest::Find(main, L"richsavepath")->GetToolTip().str()), chosen);
    CDuiString stored;
    // Neither a conversion nor an exit has happened yet, so the value read here was written when
    // the folder was chosen.
    CommonSettings().GetSavePath(stored);
    EXPECT_EQ(win::ToUtf8(stored.str()), chosen);
}

TEST_F(MainWndTest, QualityLabelsFollowTheirSliders) {
    for (const auto& [slider, label, page] :
         {std::tuple{L"pgfcslrProgress", L"pgfclblslidervalue", L"mainoptfc"},
          std::tuple{L"pgheslrProgress", L"pghelblslidervalue", L"mainoptheicc"}}) {
        // The conversion page does not open on an empty list, so the file has to come before the
        // press on the option.
        Drop(Picture("a.png"));
        Press(page);
        // The slider is looked up after its page is shown, because the drag is worked out from its
        // laid-out width and height.
        CControlUI* s = uitest::Find(main, slider);
        // From the right end to the left end: the label follows while dragging.
        uitest::Drag(s, QPoint(s->GetWidth() - 8, s->GetHeight() / 2), QPoint(0, s->GetHeight() / 2));
        EXPECT_EQ(uitest::Find(main, label)->GetText(), CDuiString(L"1")) << win::ToUtf8(slider);
    }
}

TEST_F(MainWndTest, ListRowsAreLaidOutOnceTheRefreshArrives) {
    QStringList paths;
    for (int i = 0; i < 30; ++i) paths << QString::fromStdString(Picture("p" + std::to_string(i) + ".png", 8, 8));
    Drop(paths);
    ASSERT_EQ(Rows(), 30);
    // The rows exist as soon as the drop is done, but they get their height of 44 from a later
    // layout, so this waits.
    EXPECT_TRUE(uitest::RunUntil([&] { return FileListProc().GetRow(29)->GetHeight() == 44; }));
    // The new row is the selected one, scrolled into view.
    EXPECT_EQ(FileListProc().GetSelectedRow(), FileListProc().GetRow(29));
    auto* list = static_cast<CListUI*>(uitest::Find(main, L"pgfclsList_records"));
    // Thirty rows of 44 need 1320 pixels, more than the 800 of the screen, so the last row can be
    // in view only if the list has scrolled.
    EXPECT_GT(list->GetScrollPos(), 0);
    EXPECT_LE(FileListProc().GetRow(29)->GetPos().bottom, list->GetPos().bottom);
}

TEST_F(MainWndTest, OnANarrowScreenTheListShrinks) {
    // The offscreen screen is 800 x 800: narrow, but high enough.
    Drop(Picture("a.png"));
    // The window lays itself out on its 100-millisecond timer.
    CControlUI* list = uitest::Find(main, L"pgfclsList_records");
    EXPECT_TRUE(uitest::RunUntil([&] { return list->GetFixedWidth() == 600; }));
    // A fixed height of 0 leaves the height to the layout, so only the width was cut.
    EXPECT_EQ(list->GetFixedHeight(), 0);
    EXPECT_EQ(uitest::Find(main, L"pgfces_header_name_filename")->GetFixedWidth(), 100);
}

// Under AddressSanitizer every allocation takes its whole stack, and ten
// thousand rows of widgets take minutes; a tenth takes the same path.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kManyFiles = 1000;
#else
constexpr int kManyFiles = 10000;
#endif

TEST_F(MainWndTest, TenThousandFilesAtOnce) {
    const std::string one = Picture("one.png", 8, 8);
    QStringList paths;
    for (int i = 0; i < kManyFiles; ++i) {
        const std::string path = In("p" + std::to_string(i) + ".png");
        // The hard links give each path a name of its own without writing the picture again. The
        // name one.png is not in the drop, so the number of rows equals the number of links.
        std::filesystem::create_hard_link(one, path);
        paths << QString::fromStdString(path);
    }
    Drop(paths);
    ASSERT_EQ(Rows(), kManyFiles);
    // The last row is the one to wait for: its height shows that the layout has reached the end of
    // the list.
    EXPECT_TRUE(uitest::RunUntil([&] { return FileListProc().GetRow(kManyFiles - 1)->GetHeight() == 44; }));
    EXPECT_EQ(RowText(kManyFiles - 1, L"pgfclslblitemfilewh"), L"8 x 8");
    Press(L"btnclearlist");
    EXPECT_EQ(Rows(), 0);
}
