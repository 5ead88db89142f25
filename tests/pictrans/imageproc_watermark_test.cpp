// Image and text watermarks: placement, failure codes and the text record.
#include <gtest/gtest.h>

#include <filesystem>

#include "pictrans/imageproc.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

class WatermarkTest : public ::testing::Test {
protected:
    std::string MakeBlack(const std::string& size) {
        std::string path = dir.file("src.png");
        EXPECT_TRUE(RunConvert({"-size", size, "xc:black", "-type", "TrueColor", path}));
        return path;
    }
    void Place(int posX, int posY, int marginX, int marginY) {
        proc.m_nPosX = posX;
        proc.m_nPosY = posY;
        proc.m_nMarginX = marginX;
        proc.m_nMarginY = marginY;
    }
    ScratchDir dir;
    ImageProc proc;
};

TEST_F(WatermarkTest, PositionsFollowMarginsAndPicker) {
    struct Case {
        int posX, posY, marginX, marginY, w, h;
        LONG x, y;
    };
    const Case cases[] = {
        {0, 0, 10, 20, 1000, 800, 10, 20},   {0, 0, 10, 20, 5, 5, 10, 20},
        {34, 34, 0, 0, 1000, 800, 500, 400}, {68, 68, 0, 0, 1000, 800, 1000, 800},
        {1, 67, 3, -2, 100, 100, 4, 96},
    };
    for (const Case& c : cases) {
        Place(c.posX, c.posY, c.marginX, c.marginY);
        POINT p = proc.GetTextPosition(c.w, c.h);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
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
    Place(0, 68, 0, 0);
    std::string out = dir.file("out.png");
    ASSERT_EQ(proc.AddImageWatermark(W(src), W(out)), 0);
    EXPECT_EQ(MeanAbsDiff(DecodeRgb(out), DecodeRgb(src)), 0.0);
}

TEST_F(WatermarkTest, ImageWatermarkFailureCodes) {
    std::string src = MakeBlack("10x10");
    std::string out = dir.file("out.png");
    EXPECT_EQ(proc.AddImageWatermark(W(src), W(out)), 2);  // no watermark path
    proc.m_strWmImage = W(dir.file("missing.png"));
    EXPECT_EQ(proc.AddImageWatermark(W(dir.file("nosrc.png")), W(out)), 2);
    EXPECT_EQ(proc.AddImageWatermark(W(src), W(out)), 4);
    proc.m_strWmImage = W(src);
    EXPECT_EQ(proc.AddImageWatermark(W(src), W(dir.file("out.tiff"))), 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(proc.AddWatermark(W(src), W(out), static_cast<WatermarkKind>(5)), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(WatermarkTest, EmptyTextSavesThePictureUnchanged) {
    std::string src = MakeBlack("30x20");
    std::string out = dir.file("out.png");
    EXPECT_EQ(proc.AddWatermark(W(src), W(out), WatermarkKind::Text), 0);
    EXPECT_EQ(MeanAbsDiff(DecodeRgb(out), DecodeRgb(src)), 0.0);
    EXPECT_EQ(proc.AddTextWatermark(W(dir.file("missing.png")), W(out)), 2);
}

}  // namespace
