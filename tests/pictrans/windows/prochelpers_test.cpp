// The option pages as the runs read them: output paths, sizes, colours and
// the watermark's numbers, set through the real controls.
#include <climits>

#include "mainwindowtest.h"
#include "pictrans/windows/prochelpers.h"

using namespace DuiLib;

// Sets controls of the main window by clicks, typing and combo choices and checks what ProcHelpers
// makes of them. A ProcHelpers object is created without arguments and reads the window's present
// state, so the page must be chosen before a value is asked for. Settings stay in the controls
// between the cases of a table, and some cases build on the ones before them. The last two tests
// need no window and check the plain functions for font order and number parsing.
class ProcHelpersTest : public MainWindowTest {
protected:
    // Gives a combo item another caption and chooses it.
    void ChooseCaption(const wchar_t* comboName, const wchar_t* caption) {
        // Changes item 0 for the rest of the test, and needs a second item to switch to.
        // SyncItems() comes before the choice so that the combo works with the new caption.
        // Choosing 1 and then 0 makes the selection really change, even if item 0 was selected
        // already.
        auto* combo = static_cast<CComboUI*>(uitest::Find(main, comboName));
        combo->GetItemAt(0)->SetText(caption);
        combo->SyncItems();
        uitest::ChooseComboItem(combo, 1);
        uitest::ChooseComboItem(combo, 0);
    }
    // The text goes in as typing and not through SetText, so the limits of the edit and its
    // reaction to changes take part.
    void Retype(const wchar_t* editName, const QString& text) {
        CControlUI* edit = uitest::Find(main, editName);
        edit->SetText(L"");
        uitest::Type(edit, text);
    }
    std::wstring Text(const wchar_t* name) { return uitest::Find(main, name)->GetText().str(); }
};

TEST_F(ProcHelpersTest, OutputPathsFollowThePageShown) {
    const std::string out = Home().file("d/out");
    struct Case {
        const char* what;
        std::vector<const wchar_t*> clicks;
        std::string folder;
        const wchar_t* source;
        std::string want;
    };
    // The order of the cases matters, as clicks add up: the second one only switches the renaming
    // off and keeps the page and the jpg format of the first. Without _Convert a 2 is put after
    // the name, even one that ends in 2, so photo2 becomes photo22. Only the last extension is
    // replaced, which is why my.photo.png keeps "my.photo".
    const Case cases[] = {
        {"jpg with _Convert", {L"mainoptfc", L"optradpgfcofjpg", L"optradpgfcfilerename"}, out, L"/c/a/photo.JPG",
         out + "/photo_Convert.jpg"},
        {"jpg without it", {L"optradpgfcfilerenameno"}, out, L"/c/a/photo.JPG", out + "/photo2.jpg"},
        {"a folder ending in /", {}, out + "/", L"/c/a/photo.JPG", out + "/photo2.jpg"},
        {"two dots, png", {L"optradpgfcofpng", L"optradpgfcfilerename"}, out, L"/c/a/my.photo.png",
         out + "/my.photo_Convert.png"},
        {"a name ending in 2", {L"optradpgfcofjpg", L"optradpgfcfilerenameno"}, out, L"/c/a/photo2.jpg",
         out + "/photo22.jpg"},
        {"resize page: its own options", {L"mainoptcs", L"optradpgcsofbmp", L"optradpgcsfilerenameno"}, out,
         L"/c/a/photo.JPG", out + "/photo2.bmp"},
        {"HEIC page", {L"mainoptheicc", L"optradpghejpeg", L"optradpghefilerename"}, out, L"/c/a/IMG.HEIC",
         out + "/IMG_Convert.jpeg"},
        {"watermark page: the source's extension", {L"mainoptaw"}, out, L"/c/a/photo.JPG", out + "/photo2.JPG"},
        // An empty folder text means the default folder, never "/".
        {"no folder", {L"mainoptaw"}, "", L"/c/a/photo.JPG", OutFolder() + "/photo2.JPG"},
    };
    Drop(Picture("any.png"));
    for (const Case& c : cases) {
        for (const wchar_t* name : c.clicks) Press(name);
        ProcHelpers page;
        // Set after the clicks, so that the folder text is given while the page of the case is
        // shown.
        page.SetSavePathText(CDuiString(win::FromUtf8(c.folder)));
        EXPECT_EQ(win::ToUtf8(page.MakeOutputPath(c.source).str()), c.want) << c.what;
    }
    // The folder of a run exists once the run has its paths.
    EXPECT_TRUE(std::filesystem::is_directory(out));
}

TEST_F(ProcHelpersTest, TheStartPageKeepsTheSourcesExtensionAndFullQuality) {
    // The png option is chosen without leaving the start page. It must have no effect there: the
    // path still ends in .JPG, with the source's capitals.
    Press(L"optradpgfcofpng");
    ProcHelpers page;
    ASSERT_EQ(main.GetCurPage(), 0);
    EXPECT_EQ(win::ToUtf8(page.MakeOutputPath(L"/c/a/photo.JPG").str()), OutFolder() + "/photo2.JPG");
    EXPECT_EQ(page.GetQuality(), 100);
    EXPECT_EQ(page.GetColorMode(), ColorMode::Original);
}

TEST_F(ProcHelpersTest, SizesFromTheResizeControls) {
    Press(L"mainoptcs");
    ProcHelpers page;
    struct Case {
        const wchar_t* mode;
        const wchar_t* combo;
        const wchar_t* caption;
        int w, h;
    };
    // The caption itself is parsed. Either case of x separates width and height, a missing height
    // gives 0, and a caption without numbers gives 0 for both. In ratio mode the percentage comes
    // back in cx with cy at 0, with or without the percent sign.
    const Case common[] = {
        {L"optradpgcsssnormal", L"pgcscombocommon", L"1920X1080", 1920, 1080},
        {L"optradpgcsssnormal", L"pgcscombocommon", L"800x", 800, 0},
        {L"optradpgcsssnormal", L"pgcscombocommon", L"大图", 0, 0},
        {L"optradpgcsssratio", L"pgcscomborotate", L"50%", 50, 0},
        {L"optradpgcsssratio", L"pgcscomborotate", L"75", 75, 0},
    };
    for (const Case& c : common) {
        Press(c.mode);
        ChooseCaption(c.combo, c.caption);
        const SIZE size = page.GetResizeSize();
        EXPECT_EQ(size.cx, c.w) << win::ToUtf8(c.caption);
        EXPECT_EQ(size.cy, c.h) << win::ToUtf8(c.caption);
    }
    Press(L"optradpgcssscustom");
    EXPECT_EQ(page.GetResizeMode(), 1);
    struct Custom {
        QString w, h;
        int wantW, wantH;
    };
    // The edits take digits only, at most five of them.
    const Custom custom[] = {{"640", "480", 640, 480}, {"640", "", 0, 0}, {"12ab-3", "9999999", 123, 99999}};
    for (const Custom& c : custom) {
        Retype(L"pgcsedtcustomw", c.w);
        Retype(L"pgcsedtcustomh", c.h);
        const SIZE size = page.GetResizeSize();
        EXPECT_EQ(size.cx, c.wantW) << c.w.toStdString();
        EXPECT_EQ(size.cy, c.wantH) << c.h.toStdString();
    }
}

TEST_F(ProcHelpersTest, KeepRatioFollowsTheSelectedPicture) {
    Press(L"mainoptcs");
    Press(L"optradpgcssscustom");
    Press(L"pgcsoptsamerate");
    // No row selected: typing changes nothing.
    Retype(L"pgcsedtcustomw", "1000");
    // 600 is the height the edit held before the typing.
    EXPECT_EQ(Text(L"pgcsedtcustomh"), L"600");

    Drop(Picture("wide.png", 4000, 3000));
    struct Case {
        const wchar_t* typedInto;
        QString typed;
        const wchar_t* other;
        const wchar_t* want;
    };
    // The picture is 4:3. A width of 1000 gives 1000 * 3000 / 4000 = 750; 333 gives 249.75, which
    // is cut to 249 and not rounded; a height of 300 gives a width of 400.
    const Case cases[] = {
        {L"pgcsedtcustomw", "1000", L"pgcsedtcustomh", L"750"},
        {L"pgcsedtcustomw", "333", L"pgcsedtcustomh", L"249"},
        {L"pgcsedtcustomh", "300", L"pgcsedtcustomw", L"400"},
    };
    for (const Case& c : cases) {
        Retype(c.typedInto, c.typed);
        EXPECT_EQ(Text(c.other), c.want) << c.typed.toStdString();
    }
    // Without the option, the edits are independent.
    Press(L"pgcsoptsamerate");
    Retype(L"pgcsedtcustomw", "10");
    EXPECT_EQ(Text(L"pgcsedtcustomh"), L"300");
}

TEST_F(ProcHelpersTest, WatermarkColoursByCaption) {
    Press(L"mainoptaw");
    // A COLORREF keeps red in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue, and
    // 0x0061FF means red 255, green 97, blue 0. The entries follow the order of the combo's items.
    const COLORREF want[] = {0, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x0061FF, 0xF020A0, 0xFFFF00};
    for (int i = 0; i < 8; ++i) {
        uitest::ChooseComboItem(uitest::Find(main, L"pgawcombofontcolor"), i);
        EXPECT_EQ(ProcHelpers().GetFontColor(), want[i]) << i;
    }
    // A caption that names none of the known colours falls back to 0, which is black.
    ChooseCaption(L"pgawcombofontcolor", L"粉");
    EXPECT_EQ(ProcHelpers().GetFontColor(), 0u);
}

TEST_F(ProcHelpersTest, ColourModesByCaption) {
    Drop(Picture("a.png"));
    const std::pair<const wchar_t*, ColorMode> cases[] = {
        {L"optradpgfcoqtrue", ColorMode::TrueColor},
        {L"optradpgfcoqgray1", ColorMode::Gray},
        {L"optradpgfcoqgray2", ColorMode::BlackWhite},
        {L"optradpgfcoqsource", ColorMode::Original},
    };
    for (const auto& [option, mode] : cases) {
        Press(option);
        EXPECT_EQ(ProcHelpers().GetColorMode(), mode) << win::ToUtf8(option);
    }
    // The HEIC page reads its own group.
    Press(L"optradpgfcoqgray2");
    Press(L"mainoptheicc");
    EXPECT_EQ(ProcHelpers().GetColorMode(), ColorMode::Original);
}

TEST_F(ProcHelpersTest, PlusAndMinusStopAtZero) {
    Press(L"mainoptaw");
    struct Case {
        const wchar_t* button;
        const wchar_t* edit;
        const wchar_t* start;
        const wchar_t* want;
    };
    // Minus at 0 stays at 0 and does not go negative, while 1 may still go down to 0. An empty
    // edit counts as 0, so plus makes it 1.
    const Case cases[] = {
        {L"pgawimagehorzmargindown", L"pgawedthormargin", L"0", L"0"},
        {L"pgawimagehorzmarginup", L"pgawedthormargin", L"0", L"1"},
        {L"pgawimagevertmargindown", L"pgawedtvertmargin", L"3", L"2"},
        {L"pgawimagevertmarginup", L"pgawedtvertmargin", L"", L"1"},
        {L"pgawimagefontsizeup", L"pgawedtwmfontsize", L"36", L"37"},
        {L"pgawimagefontsizedown", L"pgawedtwmfontsize", L"1", L"0"},
    };
    for (const Case& c : cases) {
        uitest::Find(main, c.edit)->SetText(c.start);
        Press(c.button);
        EXPECT_EQ(Text(c.edit), c.want) << win::ToUtf8(c.button);
    }
}

TEST_F(ProcHelpersTest, OnePositionButtonCarriesTheFlag) {
    Press(L"mainoptaw");
    // Another button is pressed first, so that the test also sees the mark leave it when the next
    // one is pressed.
    Press(L"pgawbtnposrightbottom");
    Press(L"pgawbtnpostop");
    // The order is that of the numbers GetPosButton() returns, clockwise from the left; the top
    // button is number 2. The chosen button is the one with a background image, and the other
    // seven must have none.
    const wchar_t* buttons[] = {L"pgawbtnposleft",  L"pgawbtnposlefttop",     L"pgawbtnpostop",    L"pgawbtnposrighttop",
                                L"pgawbtnposright", L"pgawbtnposrightbottom", L"pgawbtnposbottom", L"pgawbtnposleftbottom"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CDuiString(uitest::Find(main, buttons[i])->GetBkImage()).IsEmpty(), i != 2) << i;
    EXPECT_EQ(main.GetPosButton(), 2);
}

TEST_F(ProcHelpersTest, FunctionOptionMarks) {
    const wchar_t* options[] = {L"mainoptfc", L"mainoptcs", L"mainoptaw", L"mainoptheicc", L"mainoptmp"};
    // Options are numbered from 1, so n = 3 marks options[2]. With n = 0 no index fits and none
    // may be marked.
    for (int n = 0; n < 6; ++n) {
        ProcHelpers().SelectMainOption(n);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(static_cast<COptionUI*>(uitest::Find(main, options[i]))->IsSelected(), n == i + 1)
                << n << " " << i;
    }
}

TEST_F(ProcHelpersTest, TheFontListHoldsTheSystemsFamiliesFirstSelected) {
    auto* combo = static_cast<CComboUI*>(uitest::Find(main, L"pgawcombofonttype"));
    const std::vector<std::wstring> sorted = SortFontNames(win::EnumFontFamilies());
    ASSERT_FALSE(sorted.empty());
    // Equal counts mean that the combo neither drops nor merges families.
    EXPECT_EQ(combo->GetCount(), static_cast<int>(sorted.size()));
    EXPECT_EQ(combo->GetText().str(), sorted.front());
    EXPECT_EQ(ProcHelpers().GetFontName().str(), sorted.front());
}

TEST(FontOrder, DescendsByCodeUnitsKeepingEqualNamesInOrder) {
    // "Arial" stays before "Arial Black", although a plain descending comparison of whole strings
    // would put the longer name first. Sorting with std::greater would therefore fail here.
    EXPECT_EQ(SortFontNames({L"Arial", L"微软雅黑", L"SimSun", L"Arial Black"}),
              (std::vector<std::wstring>{L"微软雅黑", L"SimSun", L"Arial", L"Arial Black"}));
    // Capitals have smaller codes than small letters, so B comes last, after a.
    EXPECT_EQ(SortFontNames({L"b", L"B", L"a", L"b"}), (std::vector<std::wstring>{L"b", L"b", L"a", L"B"}));
}

TEST(EditNumbers, LeadingIntegerClamped) {
    // A leading blank and a sign are accepted, and reading stops at the first character that is no
    // digit, so " 42abc" gives 42. Text without a leading number gives 0, and a value too large
    // for an int becomes INT_MAX instead of wrapping round.
    const std::pair<const wchar_t*, int> cases[] = {
        {L" 42abc", 42}, {L"-5", -5}, {L"+7", 7}, {L"abc", 0}, {L"", 0}, {L"99999999999", INT_MAX},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(EditNumber(text), want) << win::ToUtf8(text);
}
