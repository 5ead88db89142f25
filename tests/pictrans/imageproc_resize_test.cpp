// Resizing by pixels and by percentage.
#include <gtest/gtest.h>

#include <filesystem>

#include "pictrans/imageproc.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

// GoogleTest builds a new fixture for each test, so settings on proc never pass from one test to
// the next, but within a test they hold until overwritten.
class ResizeTest : public ::testing::Test {
protected:
    std::string MakePicture(const std::string& size) {
        std::string path = dir.file("src.png");
        EXPECT_TRUE(RunConvert({"-size", size, "gradient:red-blue", path}));
        return path;
    }
    ScratchDir dir;
    ImageProc proc;
};

TEST_F(ResizeTest, PercentAndPixelSizes) {
    std::string src = MakePicture("1001x667");
    struct Case {
        bool percent;
        int w, h;
        const char* expected;
    };
    // A percentage applies m_nResizeW to both sides and drops the fraction: 50 % of 1001 x 667 is
    // 500.5 x 333.5, written as 500 x 333, and the height 999 has no effect. In pixels the sides
    // are free of the source's proportions, as 3000 x 2 shows, and a width of 0 keeps the source
    // size.
    const Case cases[] = {
        {true, 50, 0, "500 333"},   {true, 100, 999, "1001 667"}, {true, 7, 0, "70 46"},
        {false, 120, 80, "120 80"}, {false, 0, 80, "1001 667"},   {false, 1001, 667, "1001 667"},
        {false, 3000, 2, "3000 2"},
    };
    std::string out = dir.file("out.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        proc.m_bResizePercent = c.percent;
        proc.m_nResizeW = c.w;
        proc.m_nResizeH = c.h;
        // A failure has to end the test here, since out.png may still hold the previous case's
        // picture.
        ASSERT_EQ(proc.ResizeImage(W(src), W(out)), 0);
        EXPECT_EQ(Identify(out, "%w %h"), c.expected);
    }
}

TEST_F(ResizeTest, JpegOutputTakesTheProcessorQuality) {
    std::string src = MakePicture("200x100");
    proc.m_nResizeW = 100;
    proc.m_nResizeH = 50;
    // 37 is far from the default of 100, so finding it in the file shows that the setting reached
    // the JPEG encoder.
    proc.SetQuality(37);
    std::string out = dir.file("out.jpg");
    ASSERT_EQ(proc.ResizeImage(W(src), W(out)), 0);
    EXPECT_EQ(Identify(out, "%m %w %h %Q"), "JPEG 100 50 37");
}

TEST_F(ResizeTest, FailureCodes) {
    std::string src = MakePicture("20x10");
    proc.m_nResizeW = 10;
    proc.m_nResizeH = 5;
    // Code 1 means the source loaded but could not be resized or saved, code 2 that it did not
    // load.
    EXPECT_EQ(proc.ResizeImage(W(src), W(dir.file("out.xyz"))), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.xyz")));
    EXPECT_EQ(proc.ResizeImage(W(dir.file("missing.png")), W(dir.file("out.png"))), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.png")));
    // A size past the kit's pixel limit is not quietly saved at the old one.
    proc.m_nResizeW = 100000;
    proc.m_nResizeH = 100000;
    EXPECT_EQ(proc.ResizeImage(W(src), W(dir.file("out.png"))), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.png")));
}

TEST_F(ResizeTest, PsdSourcesAreResizedAndWatermarked) {
    std::string psd = dir.file("layered.psd");
    ASSERT_TRUE(RunConvert({"-size", "40x30", "gradient:red-blue", psd}));
    proc.m_nResizeW = 20;
    proc.m_nResizeH = 15;
    std::string out = dir.file("small.png");
    ASSERT_EQ(proc.ResizeImage(W(psd), W(out)), 0);
    EXPECT_EQ(Identify(out, "%w %h"), "20 15");
    proc.m_strWmText = L"x";
    proc.m_strFontName = L"DejaVu Sans";
    proc.m_nFontSize = 8;
    proc.m_nPosX = proc.m_nPosY = 34;
    // The resize fields still hold 20 and 15, yet the marked picture stays 40 x 30: a watermark
    // run does not apply them.
    EXPECT_EQ(proc.AddWatermark(W(psd), W(dir.file("marked.png")), WatermarkKind::Text), 0);
    EXPECT_EQ(Identify(dir.file("marked.png"), "%w %h"), "40 30");
}

}  // namespace
