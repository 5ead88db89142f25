// The three batch runs end to end, started with the start button on real
// pictures made at test time: each row's status and output path, and the
// output files themselves.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "mainwindowtest.h"
#include "pictrans/windows/prochelpers.h"
#include "pictrans/windows/watermarkposwnd.h"
#include "support/desktopopener.h"
#include "support/isolatedhome.h"
#include "support/magickcli.h"

using namespace DuiLib;

namespace {

long long Bytes(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Whether every sample of the picture is grey, and whether it holds only
// black and white.
bool AllGrey(const DecodedImage& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y)[0] != image.At(x, y)[1] || image.At(x, y)[1] != image.At(x, y)[2]) return false;
    return true;
}
bool OnlyBlackAndWhite(const DecodedImage& image) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y)[0] != 0 && image.At(x, y)[0] != 255) return false;
    return true;
}

}  // namespace

class BatchRunTest : public MainWindowTest {
protected:
    void Choose(std::initializer_list<const wchar_t*> clicks) {
        for (const wchar_t* name : clicks) Press(name);
    }
    const std::wstring kOk = L"转换成功";
    const std::wstring kFailed = L"转换失败";
};

TEST_F(BatchRunTest, FormatConversionInEachColourMode) {
    // A JPEG source: PNG sources take ImageMagick's route, which keeps their colours.
    Drop(Picture("photo.jpg", 80, 60));
    struct Case {
        const wchar_t* option;
        const char* what;
    };
    const Case cases[] = {{L"optradpgfcoqsource", "original"},
                          {L"optradpgfcoqtrue", "true colour"},
                          {L"optradpgfcoqgray1", "grey"},
                          {L"optradpgfcoqgray2", "black and white"}};
    for (const Case& c : cases) {
        Choose({L"optradpgfcofbmp", c.option});
        Convert();
        ASSERT_EQ(Status(0), kOk) << c.what;
        const std::string out = Out("photo_Convert.bmp");
        EXPECT_EQ(Output(0), out);
        const DecodedImage image = DecodeRgb(out);
        ASSERT_EQ(image.width, 80) << c.what;
        const bool grey = c.option == std::wstring(L"optradpgfcoqgray1");
        const bool mono = c.option == std::wstring(L"optradpgfcoqgray2");
        EXPECT_EQ(AllGrey(image), grey || mono) << c.what;
        EXPECT_EQ(OnlyBlackAndWhite(image), mono) << c.what;
    }
}

TEST_F(BatchRunTest, TheQualitySliderReachesTheJpeg) {
    // A BMP source: the JPEG route of a PNG source takes no quality.
    Drop(Picture("photo.bmp", 320, 240));
    Choose({L"optradpgfcofjpg", L"optradpgfcfilerenameno"});
    Convert();
    ASSERT_EQ(Status(0), kOk);
    const long long best = Bytes(Out("photo2.jpg"));
    CControlUI* slider = uitest::Find(main, L"pgfcslrProgress");
    uitest::Drag(slider, QPoint(slider->GetWidth() - 8, 10), QPoint(slider->GetWidth() / 5, 10));
    ASSERT_LT(std::stoi(uitest::Find(main, L"pgfclblslidervalue")->GetText().str()), 30);
    Convert();
    ASSERT_EQ(Status(0), kOk);
    // The run replaced its own earlier output, smaller now.
    EXPECT_EQ(Output(0), Out("photo2.jpg"));
    EXPECT_LT(Bytes(Out("photo2.jpg")), best / 2);
}

TEST_F(BatchRunTest, AFileTheRunDidNotWriteIsNeverReplaced) {
    std::filesystem::create_directories(OutFolder());
    std::ofstream(Out("photo2.jpg")) << "someone else's";
    // The output folder holds the sources too: a source is never written over.
    Drop(QStringList{QString::fromStdString(Picture("photo.jpg")), QString::fromStdString(Picture("photo2.jpg"))});
    std::filesystem::copy_file(In("photo.jpg"), Out("photo.jpg"));
    std::filesystem::copy_file(In("photo2.jpg"), Out("photo22.jpg"));
    Drop(Out("photo.jpg"));
    Choose({L"optradpgfcofjpg", L"optradpgfcfilerenameno"});
    Convert();
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Output(0), Out("photo2 (1).jpg"));
    EXPECT_EQ(Output(1), Out("photo22 (1).jpg"));
    EXPECT_EQ(Output(2), Out("photo2 (2).jpg"));
    EXPECT_EQ(ReadFile(Out("photo2.jpg")), "someone else's");
    // Again: each row replaces its own output and takes no new name.
    Convert();
    EXPECT_EQ(Output(0), Out("photo2 (1).jpg"));
    EXPECT_EQ(Output(2), Out("photo2 (2).jpg"));
    EXPECT_FALSE(std::filesystem::exists(Out("photo2 (3).jpg")));
}

// A source of several pictures is written as page files ("scan_Convert-0.jpg",
// "scan_Convert-1.jpg", ...). None of them replaces a file that the run did
// not write: where any page's name is taken the whole set takes the next
// free name.
TEST_F(BatchRunTest, PageFilesReplaceNoFileTheRunDidNotWrite) {
    const std::string page = Picture("page.png");
    ASSERT_TRUE(RunConvert({page, page, page, In("scan.tif")}));
    std::filesystem::create_directories(OutFolder());
    const std::pair<std::string, std::string> others[] = {
        {"scan_Convert-0.jpg", "an earlier run's"},
        {"scan_Convert-1.jpg", "the user's"},
        {"scan_Convert (1)-2.jpg", "a later page's name"},
    };
    for (const auto& [name, text] : others) ASSERT_TRUE(WriteFile(Out(name), text));
    Drop(In("scan.tif"));
    Choose({L"optradpgfcofjpg"});
    Convert();
    ASSERT_EQ(Status(0), kOk);
    EXPECT_EQ(Output(0), Out("scan_Convert (2).jpg"));
    for (const char* name : {"scan_Convert (2)-0.jpg", "scan_Convert (2)-1.jpg", "scan_Convert (2)-2.jpg"})
        EXPECT_EQ(Identify(Out(name), "%m %wx%h"), "JPEG 64x48") << name;
    for (const auto& [name, text] : others) EXPECT_EQ(ReadFile(Out(name)), text) << name;
    EXPECT_FALSE(std::filesystem::exists(Out("scan_Convert (1)-0.jpg")));
    // Again: the row replaces its own set and takes no new name.
    Convert();
    EXPECT_EQ(Output(0), Out("scan_Convert (2).jpg"));
    EXPECT_FALSE(std::filesystem::exists(Out("scan_Convert (3)-0.jpg")));
    for (const auto& [name, text] : others) EXPECT_EQ(ReadFile(Out(name)), text) << name;
}

// A layered PSD and a JPG of one stem: the PSD's pages hold the row's name,
// so the JPG takes the next one, and each row's open button opens its own
// output (the PSD's first page file).
TEST_F(BatchRunTest, RowsOfOneStemEachOpenTheirOwnOutput) {
    const std::string layer = Picture("layer.png");
    ASSERT_TRUE(RunConvert({layer, layer, In("hopper.psd")}));
    Drop(QStringList{QString::fromStdString(In("hopper.psd")), QString::fromStdString(Picture("hopper.jpg"))});
    Choose({L"optradpgfcofjpg"});
    IsolatedHome home;
    DesktopOpener opener(home);
    for (int run = 0; run < 2; ++run) {
        Convert();
        ASSERT_EQ(Status(0), kOk);
        ASSERT_EQ(Status(1), kOk);
        EXPECT_EQ(Output(0), Out("hopper_Convert.jpg"));
        EXPECT_EQ(Output(1), Out("hopper_Convert (1).jpg"));
        PressInRow(0, L"pgfclsbtnopenfile");
        EXPECT_EQ(opener.Opened(), Out("hopper_Convert-0.jpg"));
        PressInRow(1, L"pgfclsbtnopenfile");
        EXPECT_EQ(opener.Opened(), Out("hopper_Convert (1).jpg"));
    }
    EXPECT_EQ(Identify(Out("hopper_Convert-1.jpg"), "%m"), "JPEG");
    EXPECT_FALSE(std::filesystem::exists(Out("hopper_Convert.jpg")));
}

// A row whose output was one file (the grey of an animated GIF) and then is
// a set of page files (its pictures in their own colours): the user's files
// under the page names stay as they are, the set takes the next free name,
// and the row's buttons open its first page, not the earlier grey file.
TEST_F(BatchRunTest, ARowThatTurnsToPageFilesReplacesNoneOfTheUsersFiles) {
    ASSERT_TRUE(RunConvert(
        {"-delay", "10", "-size", "32x24", "xc:red", "xc:green", "xc:blue", In("anim.gif")}));
    Drop(In("anim.gif"));
    IsolatedHome home;
    DesktopOpener opener(home);
    Choose({L"optradpgfcofjpg", L"optradpgfcoqgray1"});
    Convert();
    ASSERT_EQ(Status(0), kOk);
    ASSERT_EQ(Output(0), Out("anim_Convert.jpg"));
    const std::pair<std::string, std::string> users[] = {
        {"anim_Convert-0.jpg", "the user's first"}, {"anim_Convert-2.jpg", "the user's third"}};
    for (const auto& [name, text] : users) ASSERT_TRUE(WriteFile(Out(name), text));
    Choose({L"optradpgfcoqsource"});
    Convert();
    ASSERT_EQ(Status(0), kOk);
    EXPECT_EQ(Output(0), Out("anim_Convert (1).jpg"));
    for (const auto& [name, text] : users) EXPECT_EQ(ReadFile(Out(name)), text) << name;
    for (const char* page :
         {"anim_Convert (1)-0.jpg", "anim_Convert (1)-1.jpg", "anim_Convert (1)-2.jpg"})
        EXPECT_EQ(Identify(Out(page), "%m %wx%h"), "JPEG 32x24") << page;
    PressInRow(0, L"pgfclsbtnopenfile");
    EXPECT_EQ(opener.Opened(), Out("anim_Convert (1)-0.jpg"));
}

// A file the user may only read opens all the same.
TEST_F(BatchRunTest, AReadOnlyOutputOpens) {
    Drop(Picture("photo.jpg"));
    IsolatedHome home;
    DesktopOpener opener(home);
    Choose({L"optradpgfcofpng"});
    Convert();
    ASSERT_EQ(Status(0), kOk);
    ASSERT_EQ(chmod(Out("photo_Convert.png").c_str(), 0444), 0);
    PressInRow(0, L"pgfclsbtnopenfile");
    EXPECT_EQ(opener.Opened(), Out("photo_Convert.png"));
}

TEST_F(BatchRunTest, AMissingOutputFolderIsMade) {
    std::filesystem::remove_all(OutFolder());
    Drop(Picture("photo.png"));
    Convert();
    EXPECT_EQ(Status(0), kOk);
    EXPECT_TRUE(std::filesystem::exists(Out("photo_Convert.jpg")));
}

TEST_F(BatchRunTest, AnOutputFolderThatCannotBeMadeFailsEveryRowAlone) {
    // A folder below a plain file cannot exist, not even for root.
    std::ofstream(Home().file("plain")) << "x";
    ProcHelpers().SetSavePathText(CDuiString(win::FromUtf8(Home().file("plain/out"))));
    Drop(QStringList{QString::fromStdString(Picture("a.png")), QString::fromStdString(Picture("b.png"))});
    Convert();
    EXPECT_EQ(Status(0), kFailed);
    EXPECT_EQ(Status(1), kFailed);
    EXPECT_EQ(Output(0), "");
    EXPECT_TRUE(uitest::Find(main, L"btnstartconvert")->IsEnabled());
}

TEST_F(BatchRunTest, ResizeInEachMode) {
    Press(L"mainoptcs");
    Drop(Picture("photo.png", 200, 100));
    struct Case {
        std::function<void()> set;
        const char* size;
    };
    const Case cases[] = {
        {[&] {
             Choose({L"optradpgcsssnormal"});
             uitest::ChooseComboItem(uitest::Find(main, L"pgcscombocommon"), 4);  // 640x480
         },
         "640x480"},
        {[&] {
             Choose({L"optradpgcssscustom"});
             uitest::Find(main, L"pgcsedtcustomw")->SetText(L"");
             uitest::Type(uitest::Find(main, L"pgcsedtcustomw"), "30");
             uitest::Find(main, L"pgcsedtcustomh")->SetText(L"");
             uitest::Type(uitest::Find(main, L"pgcsedtcustomh"), "20");
         },
         "30x20"},
        {[&] {
             Choose({L"optradpgcsssratio"});
             uitest::ChooseComboItem(uitest::Find(main, L"pgcscomborotate"), 1);  // 25%
         },
         "50x25"},
    };
    Choose({L"optradpgcsofpng"});
    for (const Case& c : cases) {
        c.set();
        Convert();
        ASSERT_EQ(Status(0), kOk) << c.size;
        EXPECT_EQ(Identify(Out("photo_Convert.png"), "%wx%h"), c.size);
    }
}

TEST_F(BatchRunTest, HeicRowsFailAResizeAndAreSkippedByAWatermark) {
    ASSERT_TRUE(RunConvert({"-size", "32x24", "gradient:red-blue", In("phone.heic")}));
    Press(L"mainoptheicc");
    Drop(In("phone.heic"));
    Press(L"mainoptcs");
    Convert();
    EXPECT_EQ(Status(0), kFailed);
    Press(L"mainoptaw");
    Convert();
    EXPECT_EQ(Status(0), kFailed);  // as the resize left it
    EXPECT_TRUE(!std::filesystem::exists(OutFolder()) || std::filesystem::is_empty(OutFolder()));
}

TEST_F(BatchRunTest, HeicConversionOnItsPage) {
    ASSERT_TRUE(RunConvert({"-size", "64x48", "gradient:red-blue", In("照片 1.heic")}));
    Press(L"mainoptheicc");
    Drop(In("照片 1.heic"));
    Choose({L"optradpgheofpng", L"optradpghefilerenameno"});
    Convert();
    ASSERT_EQ(Status(0), kOk);
    EXPECT_EQ(Output(0), Out("照片 12.png"));
    EXPECT_EQ(Identify(Out("照片 12.png"), "%m %wx%h"), "PNG 64x48");
}

TEST_F(BatchRunTest, TextWatermarkAtThePickedPlace) {
    Press(L"mainoptaw");
    Drop(Picture("photo.png", 680, 680));
    Picture("plain.png", 680, 680);
    uitest::Find(main, L"pgawedtwmfontsize")->SetText(L"");
    uitest::Type(uitest::Find(main, L"pgawedtwmfontsize"), "40");
    uitest::Find(main, L"pgawedtwmtext")->SetText(L"");
    uitest::Type(uitest::Find(main, L"pgawedtwmtext"), "水印 WM");
    uitest::ChooseComboItem(uitest::Find(main, L"pgawcombofontcolor"), 1);  // red
    // The marker to (50, 50) of the 68 x 68 picker: 42/68 of the picture.
    CControlUI* marker = main.GetWatermarkPosWnd()->GetMarker();
    uitest::Drag(marker, QPoint(8, 8), QPoint(8 + 50 - 34, 8 + 50 - 34));
    uitest::ProcessEvents();
    ASSERT_EQ(marker->GetPos().left, 42);
    Convert();
    ASSERT_EQ(Status(0), kOk);
    const std::string out = Out("photo2.png");
    const DecodedImage marked = DecodeRgb(out);
    const DecodedImage plain = DecodeRgb(In("plain.png"));
    ASSERT_EQ(marked.width, 680);
    // The text's box starts 420 pixels down: red below that line, the
    // picture as it was above it.
    int red = 0, changedAbove = 0;
    for (int y = 0; y < 680; ++y) {
        for (int x = 0; x < 680; ++x) {
            const bool changed = std::abs(marked.At(x, y)[0] - plain.At(x, y)[0]) > 40 ||
                                 std::abs(marked.At(x, y)[2] - plain.At(x, y)[2]) > 40;
            if (!changed) continue;
            if (y < 420) ++changedAbove;
            else if (marked.At(x, y)[0] > 200 && marked.At(x, y)[2] < 80) ++red;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_EQ(changedAbove, 0);
}

// Each position button places the text on its side of the picture: a
// side's button in the near or far half of an axis and reaching into its
// outer quarter, the middle half of the other axis for 上, 下, 左 and 右.
// A text in the middle, where the marker starts, is on no side.
TEST_F(BatchRunTest, EachPositionButtonPutsTheTextOnItsSide) {
    Press(L"mainoptaw");
    constexpr int kSide = 136;
    QImage white(kSide, kSide, QImage::Format_RGB32);
    white.fill(qRgb(255, 255, 255));
    ASSERT_TRUE(white.save(QString::fromStdString(In("white.png"))));
    Drop(In("white.png"));
    uitest::Find(main, L"pgawedtwmfontsize")->SetText(L"");
    uitest::Type(uitest::Find(main, L"pgawedtwmfontsize"), "12");
    uitest::Find(main, L"pgawedtwmtext")->SetText(L"");
    uitest::Type(uitest::Find(main, L"pgawedtwmtext"), "WM");
    const struct Case {
        const wchar_t* button;
        int dx, dy;  // -1 before the middle, 1 after it, 0 around it
    } cases[] = {
        {L"pgawbtnposleft", -1, 0},  {L"pgawbtnposlefttop", -1, -1},
        {L"pgawbtnpostop", 0, -1},   {L"pgawbtnposrighttop", 1, -1},
        {L"pgawbtnposright", 1, 0},  {L"pgawbtnposrightbottom", 1, 1},
        {L"pgawbtnposbottom", 0, 1}, {L"pgawbtnposleftbottom", -1, 1},
    };
    // The dark pixels of the converted picture: their box and their mean.
    struct Text {
        int left = kSide, right = -1, top = kSide, bottom = -1;
        double meanX = 0, meanY = 0;
    };
    const auto convertedText = [&] {
        Convert();
        EXPECT_EQ(Status(0), kOk);
        const DecodedImage marked = DecodeRgb(Out("white2.png"));
        EXPECT_EQ(marked.width, kSide);
        Text text;
        int dark = 0;
        for (int y = 0; y < std::min(marked.height, kSide); ++y) {
            for (int x = 0; x < std::min(marked.width, kSide); ++x) {
                const unsigned char* p = marked.At(x, y);
                if (p[0] + p[1] + p[2] > 3 * 128) continue;
                ++dark;
                text.meanX += x;
                text.meanY += y;
                text.left = std::min(text.left, x);
                text.right = std::max(text.right, x);
                text.top = std::min(text.top, y);
                text.bottom = std::max(text.bottom, y);
            }
        }
        EXPECT_GT(dark, 20);
        text.meanX /= std::max(dark, 1);
        text.meanY /= std::max(dark, 1);
        return text;
    };
    // Where the text may lie on one axis.
    const auto fits = [&](int dir, int lo, int hi, double mean) {
        if (dir < 0) return hi < kSide / 2 && lo < kSide / 4;
        if (dir > 0) return lo > kSide / 2 && hi > kSide * 3 / 4;
        return mean > kSide / 4 && mean < kSide * 3 / 4;
    };
    const auto onItsSide = [&](const Case& c, const Text& t) {
        return fits(c.dx, t.left, t.right, t.meanX) && fits(c.dy, t.top, t.bottom, t.meanY);
    };
    const Text middle = convertedText();
    for (const Case& c : cases)
        EXPECT_FALSE(onItsSide(c, middle)) << "the middle taken for " << win::ToUtf8(c.button);
    for (const Case& c : cases) {
        SCOPED_TRACE(win::ToUtf8(c.button));
        Press(c.button);
        const Text text = convertedText();
        EXPECT_TRUE(onItsSide(c, text))
            << "x " << text.left << ".." << text.right << ", y " << text.top << ".." << text.bottom;
    }
}

TEST_F(BatchRunTest, ImageWatermarkAtThePickedPlace) {
    Press(L"mainoptaw");
    Drop(Picture("photo.png", 136, 136));
    QImage mark(20, 20, QImage::Format_RGB32);
    mark.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(mark.save(QString::fromStdString(In("mark.png"))));
    Press(L"optradpgawimage");
    ChooseInNextDialog({QString::fromStdString(In("mark.png"))});
    Press(L"pgawimagebrowse");
    EXPECT_EQ(win::ToUtf8(uitest::Find(main, L"pgawedtwmimage")->GetText().str()), In("mark.png"));
    // The marker where the picker starts: 26/68 of the picture.
    ASSERT_EQ(main.GetWatermarkPosWnd()->GetMarker()->GetPos().left, 26);
    Convert();
    ASSERT_EQ(Status(0), kOk);
    const DecodedImage marked = DecodeRgb(Out("photo2.png"));
    ASSERT_EQ(marked.width, 136);
    const unsigned char* inside = marked.At(52 + 10, 52 + 10);
    EXPECT_EQ(inside[2], 255);
    EXPECT_EQ(inside[0], 0);
    EXPECT_NE(marked.At(40, 40)[2], 255);
}

// The main window on a skin of its own, whose main file lacks the file list.
class SkinWithoutListTest : public BatchRunTest {
protected:
    bool CreatesWindow() const override { return false; }
    void OpenWithoutList() {
        const std::string skin = Home().file("skin/");
        std::filesystem::copy(win::ToUtf8(SkinFolder()), skin, std::filesystem::copy_options::recursive);
        std::string xml = ReadFile(skin + "MainUI.xml");
        const size_t from = xml.find("<List name=\"pgfclsList_records\"");
        const size_t to = xml.find("</List>", from);
        ASSERT_NE(to, std::string::npos);
        xml.erase(from, to + std::strlen("</List>") - from);
        ASSERT_TRUE(WriteFile(skin + "MainUI.xml", xml));
        CPaintManagerUI::SetResourcePath(win::FromUtf8(skin).c_str());
        OpenMainWindow();
    }
};

TEST_F(SkinWithoutListTest, StartRunsNothingAndSaysNothing) {
    std::vector<std::wstring> told;
    // Whatever box shows is read and closed, so that none can block the test.
    auto readAndClose = [&told](QWidget* shown) {
        WindowImplBase* box = uitest::WindowOf(shown);
        ASSERT_NE(box, nullptr);
        told.push_back(uitest::Find(*box, L"msglbltext")->GetText().str());
        uitest::Click(*box, L"umbbtnok");
    };
    uitest::OnNextModal(readAndClose);
    OpenWithoutList();
    ASSERT_EQ(main.GetFileList(), nullptr);
    told.clear();
    uitest::OnNextModal(readAndClose);
    Convert();
    EXPECT_TRUE(told.empty()) << win::ToUtf8(told.front());
    EXPECT_TRUE(uitest::Find(main, L"btnstartconvert")->IsEnabled());
}
