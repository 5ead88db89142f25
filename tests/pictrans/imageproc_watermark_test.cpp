// Image and text watermarks: placement, failure codes and the text record.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "pictrans/imageproc.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/screen.h"
#include "win/text.h"

namespace {

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

class WatermarkTest : public ::testing::Test {
protected:
    // Gives the tests a plain source picture in their own scratch directory. The helper returns a
    // string, so it can only use EXPECT: ASSERT needs a void function. If convert fails, the test
    // is marked failed but still runs on.
    std::string MakeBlack(const std::string& size) {
        std::string path = dir.file("src.png");
        // TrueColor asks for RGB storage, since an all-black PNG could otherwise be written as
        // greyscale or with a palette.
        EXPECT_TRUE(RunConvert({"-size", size, "xc:black", "-type", "TrueColor", path}));
        return path;
    }
    // The position is counted in 68ths of the picture's width and height, while the margins are
    // pixels added afterwards. With 34 and 5 on a picture 100 wide, x is 100 * 34 / 68 + 5 = 55.
    void Place(int posX, int posY, int marginX, int marginY) {
        proc.m_nPosX = posX;
        proc.m_nPosY = posY;
        proc.m_nMarginX = marginX;
        proc.m_nMarginY = marginY;
    }
    ScratchDir dir;
    // googletest builds a new fixture for each test, so settings made on this object do not leak
    // into the next one.
    ImageProc proc;
};

TEST_F(WatermarkTest, PositionsFollowMarginsAndPicker) {
    struct Case {
        int posX, posY, marginX, marginY, w, h;
        LONG x, y;
    };
    // The division drops the fraction before the margin is added: 100 * 1 / 68 gives 1, plus 3 is
    // 4, and 100 * 67 / 68 gives 98, minus 2 is 96. The 5 x 5 row shows that a margin may put the
    // point outside the picture. The last row shows margins limited to 2^30 either way, so that
    // later sums still fit an int.
    const Case cases[] = {
        {0, 0, 10, 20, 1000, 800, 10, 20},
        {0, 0, 10, 20, 5, 5, 10, 20},
        {34, 34, 0, 0, 1000, 800, 500, 400},
        {68, 68, 0, 0, 1000, 800, 1000, 800},
        {1, 67, 3, -2, 100, 100, 4, 96},
        // Margins beyond any picture stay on their own side of it.
        {0, 0, INT_MAX, INT_MIN, 100, 100, 1 << 30, -(1 << 30)},
    };
    for (const Case& c : cases) {
        Place(c.posX, c.posY, c.marginX, c.marginY);
        POINT p = proc.GetTextPosition(c.w, c.h);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        // The offset is the negated point, with y counted from the bottom edge to the bottom of a
        // mark 30 high. For the first row that is -(800 - 20 - 30) = -750. The mark's width of 999
        // has no influence.
        POINT offset = proc.GetImagePosition(c.w, c.h, 999, 30);
        EXPECT_EQ(offset.x, -c.x);
        EXPECT_EQ(offset.y, -(c.h - c.y - 30));
    }
}

TEST_F(WatermarkTest, ImageWatermarkLandsWithItsCornerAtThePoint) {
    std::string src = MakeBlack("100x80");
    std::string mark = dir.file("mark.png");
    // White but for its transparent bottom-right pixel.
    ASSERT_TRUE(RunConvert({"-size", "10x6", "xc:none", "-fill", "white", "-draw",
                            "rectangle 0,0 9,4", "-draw", "rectangle 0,5 8,5", mark}));
    proc.m_strWmImage = W(mark);
    Place(34, 17, 5, 3);  // (50 + 5, 20 + 3)
    std::string out = dir.file("out.png");
    ASSERT_EQ(proc.AddWatermark(W(src), W(out), WatermarkKind::Image), 0);
    DecodedImage img = DecodeRgb(out);
    ASSERT_EQ(img.width, 100);
    // The 10 x 6 mark covers columns 55 to 64 and rows 23 to 28. Checks just inside and just
    // outside these edges catch a shift by one pixel, and the single transparent corner catches a
    // mirrored or upside-down mark.
    EXPECT_EQ(img.At(55, 23)[0], 255);  // the mark's top-left corner
    EXPECT_EQ(img.At(64, 28)[0], 0);    // its transparent bottom-right pixel
    EXPECT_EQ(img.At(63, 28)[0], 255);
    EXPECT_EQ(img.At(54, 23)[0], 0);
    EXPECT_EQ(img.At(55, 22)[0], 0);
    EXPECT_EQ(img.At(55, 29)[0], 0);
}

TEST_F(WatermarkTest, ImageWatermarkBelowThePictureChangesNothing) {
    std::string src = MakeBlack("100x80");
    std::string mark = dir.file("mark.png");
    ASSERT_TRUE(RunConvert({"-size", "10x20", "xc:white", mark}));
    proc.m_strWmImage = W(mark);
    // Row 80 * 68 / 68 = 80 is one past the last row, 79, so no part of the mark overlaps the
    // picture. That still counts as success, and the output is written.
    Place(0, 68, 0, 0);
    std::string out = dir.file("out.png");
    ASSERT_EQ(proc.AddImageWatermark(W(src), W(out)), 0);
    EXPECT_EQ(MeanAbsDiff(DecodeRgb(out), DecodeRgb(src)), 0.0);
}

// The codes depend on the order of the checks: 2 for an empty mark path or an unreadable source, 4
// for an unreadable mark, 1 when the result cannot be saved.
TEST_F(WatermarkTest, ImageWatermarkFailureCodes) {
    std::string src = MakeBlack("10x10");
    std::string out = dir.file("out.png");
    EXPECT_EQ(proc.AddImageWatermark(W(src), W(out)), 2);  // no watermark path
    proc.m_strWmImage = W(dir.file("missing.png"));
    // Source and mark are both missing here, and the 2 shows that the source is reported first.
    EXPECT_EQ(proc.AddImageWatermark(W(dir.file("nosrc.png")), W(out)), 2);
    EXPECT_EQ(proc.AddImageWatermark(W(src), W(out)), 4);
    proc.m_strWmImage = W(src);
    EXPECT_EQ(proc.AddImageWatermark(W(src), W(dir.file("out.xyz"))), 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    // An unknown kind does nothing and reports success, so a result of 0 does not prove that an
    // output file exists.
    EXPECT_EQ(proc.AddWatermark(W(src), W(out), static_cast<WatermarkKind>(5)), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(WatermarkTest, EmptyTextSavesThePictureUnchanged) {
    std::string src = MakeBlack("30x20");
    std::string out = dir.file("out.png");
    EXPECT_EQ(proc.AddWatermark(W(src), W(out), WatermarkKind::Text), 0);
    EXPECT_EQ(MeanAbsDiff(DecodeRgb(out), DecodeRgb(src)), 0.0);
    // Having no text to draw does not skip loading: a missing source still gives 2.
    EXPECT_EQ(proc.AddTextWatermark(W(dir.file("missing.png")), W(out)), 2);
}

// The bounding box of the pixels that differ from white.
struct Box {
    // The start values are inverted so that the first ink pixel replaces all four. right stays -1
    // if there was none, which is what Empty tests; the sizes mean something only for a box that
    // is not empty.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// A pixel counts as ink when one channel is below 200, so pale antialiased edges are left out,
// while pure red text is still found through its green and blue.
Box InkOf(const DecodedImage& img) {
    Box box;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.At(x, y)[0] < 200 || img.At(x, y)[1] < 200 || img.At(x, y)[2] < 200) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

class TextWatermarkTest : public WatermarkTest {
protected:
    void SetUp() override {
        src = dir.file("white.png");
        ASSERT_TRUE(RunConvert({"-size", "400x200", "xc:white", "-type", "TrueColor", src}));
        proc.m_strFontName = L"NoSuchFontAnywhere";
        proc.m_nFontSize = 30;  // 40 pixels of em at 96 dots per inch
        proc.m_clrText = 0;
        Place(0, 0, 10, 20);
    }
    // The resolution is global to the process, so a test that changes it would otherwise alter the
    // text height in the tests after it.
    void TearDown() override { win::SetScreenLogPixelsY(96); }
    // Each call starts again from the white source, so drawings do not pile up. Tests that need
    // several files at once pass different names.
    Box Draw(const std::wstring& text, const std::string& name = "out.png") {
        proc.m_strWmText = text;
        std::string out = dir.file(name);
        EXPECT_EQ(proc.AddWatermark(W(src), W(out), WatermarkKind::Text), 0);
        return InkOf(DecodeRgb(out));
    }
    std::string src;
};

TEST_F(TextWatermarkTest, ChineseRendersWhateverTheFontName) {
    Box box = Draw(L"水印文字");
    ASSERT_FALSE(box.Empty());
    // Four ideographs of about one em each, below the text point's row.
    EXPECT_GE(box.top, 20);
    EXPECT_LT(box.top, 30);
    // The bounds are loose around the 40-pixel em because glyphs rarely fill it: four should span
    // near 160 pixels and must exceed 120.
    EXPECT_GT(box.Width(), 4 * 30);
    EXPECT_GT(box.Height(), 28);
    EXPECT_LE(box.Height(), 44);
}

TEST_F(TextWatermarkTest, TextIsCentredOnTheXButNeverStartsLeftOfTheEdge) {
    // Wider than twice the margin: it starts at the left edge.
    Box atEdge = Draw(L"WWWW");
    EXPECT_LT(atEdge.left, 4);
    // Half of 400 x 200 puts the point at (200, 100), far enough from the edge for true centring
    // to show.
    Place(34, 34, 0, 0);
    Box centred = Draw(L"WWWW");
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 200, 3);
    EXPECT_GE(centred.top, 100);
    Place(68, 68, 0, 0);
    EXPECT_TRUE(Draw(L"WWWW").Empty());
    // The limited margin puts the text far to the right. An overflowing sum could wrap round and
    // bring it back into view.
    Place(0, 0, INT_MAX, 20);
    EXPECT_TRUE(Draw(L"WWWW").Empty());
}

TEST_F(TextWatermarkTest, PercentSignsAreDrawnAsThemselves) {
    Box digits = Draw(L"100", "digits.png");
    Box percent = Draw(L"100%", "percent.png");
    // If the sign were swallowed as a format character, both texts would be equally wide.
    EXPECT_GT(percent.Width(), digits.Width() + 15);
    Box format = Draw(L"%d%s", "format.png");
    EXPECT_FALSE(format.Empty());
}

TEST_F(TextWatermarkTest, HeightFollowsPointsAndScreenResolution) {
    Box at96 = Draw(L"水", "96.png");
    // 30 points at 192 dots per inch are 30 * 192 / 72 = 80 pixels of em, twice the 40 from
    // before, though the font size setting is unchanged.
    win::SetScreenLogPixelsY(192);
    Box at192 = Draw(L"水", "192.png");
    EXPECT_NEAR(at192.Height(), 2 * at96.Height(), 3);
}

// The red byte is the lowest in the colour value but comes first in the decoded pixel. Passing the
// bytes on without reordering them would draw blue text.
TEST_F(TextWatermarkTest, ColourIsAWindowsColourValue) {
    proc.m_clrText = 0x0000FF;  // red in 0x00BBGGRR
    proc.m_strWmText = L"H";
    std::string out = dir.file("red.png");
    ASSERT_EQ(proc.AddTextWatermark(W(src), W(out)), 0);
    DecodedImage img = DecodeRgb(out);
    Box box = InkOf(img);
    ASSERT_FALSE(box.Empty());
    // The middle of the H's left stem.
    const unsigned char* p = img.At(box.left + 1, (box.top + box.bottom) / 2);
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 60);
    EXPECT_LT(p[2], 60);
}

}  // namespace
