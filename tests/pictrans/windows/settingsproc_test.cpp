// The three lasting options between the settings file and the pages.
#include "mainwindowtest.h"
#include "pictrans/windows/settingsproc.h"

using namespace DuiLib;

// The fixture doesn't open the main window during set-up, because the pages read the settings
// while the window is created and each test has to write its file first. The helpers find controls
// by their skin name and cast without a check, so the name must belong to a control of that kind.
class SettingsLoadTest : public MainWindowTest {
protected:
    bool CreatesWindow() const override { return false; }
    int Slider(const wchar_t* name) { return static_cast<CSliderUI*>(uitest::Find(main, name))->GetValue(); }
    std::wstring Label(const wchar_t* name) { return uitest::Find(main, name)->GetText().str(); }
    bool Selected(const wchar_t* name) { return static_cast<COptionUI*>(uitest::Find(main, name))->IsSelected(); }
};

TEST_F(SettingsLoadTest, StoredValuesReachThePages) {
    struct Case {
        const char* file;
        int slider;
        const wchar_t* label;
        bool rename;
    };
    // Quality is held between 1 and 100: 150 becomes 100, while -5, text and a missing entry all
    // end at 1. Of these cases only RENAME=0 turns renaming off; "no" and a missing entry leave it
    // on.
    const Case cases[] = {
        {"OUTPUTQUALITY=85\nRENAME=0\n", 85, L"85", false},
        {"OUTPUTQUALITY=150\n", 100, L"100", true},
        // Garbage: the slider keeps to its range and its label shows what it holds.
        {"OUTPUTQUALITY=-5\nRENAME=no\n", 1, L"1", true},
        {"OUTPUTQUALITY=abc\n", 1, L"1", true},
        {"", 1, L"1", true},
    };
    for (const Case& c : cases) {
        WriteSettings(std::string("[COMMON]\nSAVEPATH=/pictures/out\n") + c.file);
        // A new window for each case, since the values are read at creation.
        MainWnd window;
        ASSERT_NE(window.Create(nullptr, L"Pictrans", UI_WNDSTYLE_FRAME, 0), nullptr);
        // The format page and the HEIC page both start from the one stored quality.
        for (const auto& [slider, label] : {std::pair{L"pgfcslrProgress", L"pgfclblslidervalue"},
                                            std::pair{L"pgheslrProgress", L"pghelblslidervalue"}}) {
            EXPECT_EQ(static_cast<CSliderUI*>(uitest::Find(window, slider))->GetValue(), c.slider) << c.file;
            EXPECT_EQ(uitest::Find(window, label)->GetText().str(), c.label) << c.file;
        }
        EXPECT_EQ(static_cast<COptionUI*>(uitest::Find(window, L"optradpgfcfilerename"))->IsSelected(), c.rename);
        EXPECT_EQ(static_cast<COptionUI*>(uitest::Find(window, L"optradpgfcfilerenameno"))->IsSelected(), !c.rename);
        EXPECT_EQ(uitest::Find(window, L"richsavepath")->GetText(), CDuiString(L"/pictures/out"));
        EXPECT_EQ(uitest::Find(window, L"richsavepath")->GetToolTip(), CDuiString(L"/pictures/out"));
    }
}

TEST_F(SettingsLoadTest, ANewUserGetsTheDefaultFolderAndTheInstalledQuality) {
    // What the build puts beside the program.
    std::filesystem::copy_file(UiTest::SkinFolder() + L"../pictrans.ini", IniPath(),
                               std::filesystem::copy_options::overwrite_existing);
    OpenMainWindow();
    EXPECT_EQ(Slider(L"pgfcslrProgress"), 100);
    EXPECT_EQ(Label(L"pghelblslidervalue"), L"100");
    CDuiString folder;
    CommonSettings().GetSavePath(folder);
    EXPECT_EQ(uitest::Find(main, L"richsavepath")->GetText(), folder);
    // Removes the default output folder again; it is no error if it doesn't exist.
    std::filesystem::remove_all(win::ToUtf8(folder.str()));
}

TEST_F(SettingsLoadTest, SavedFromThePagesOnlyTheFormatPagesValues) {
    OpenMainWindow();
    Drop(Picture("a.png"));
    Press(L"optradpgfcfilerenameno");
    CControlUI* format = uitest::Find(main, L"pgfcslrProgress");
    // The handle is grabbed 8 pixels from the right end, where a high quality puts it, and pulled
    // to the middle.
    uitest::Drag(format, QPoint(format->GetWidth() - 8, 10), QPoint(format->GetWidth() / 2, 10));
    const int kept = Slider(L"pgfcslrProgress");
    // Shows that the drag moved the slider; otherwise an untouched 100 could pass for a saved
    // value.
    ASSERT_LT(kept, 100);
    Press(L"mainoptheicc");
    CControlUI* heic = uitest::Find(main, L"pgheslrProgress");
    // The HEIC slider goes to the far left, so saving from the wrong page would store another
    // number than the one kept.
    uitest::Drag(heic, QPoint(heic->GetWidth() - 8, 10), QPoint(8, 10));
    SettingsProc(&main, &main.m_PaintManager).Save();
    EXPECT_EQ(CommonSettings().GetOutputQuality(), kept);
    EXPECT_FALSE(CommonSettings().GetRename());
    CDuiString folder;
    CommonSettings().GetSavePath(folder);
    EXPECT_EQ(win::ToUtf8(folder.str()), OutFolder());
}
