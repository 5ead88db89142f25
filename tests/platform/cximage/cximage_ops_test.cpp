// The kit's pixel operations, checked on small pictures of known pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "cximage/cximage.h"
#include "cximage/pixels.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

class OpsTest : public ::testing::Test {
protected:
    // Loads a picture that `convert` makes from the arguments.
    void Make(CxImage& image, const std::vector<std::string>& args, const std::string& name) {
        std::string path = dir.file(name);
        std::vector<std::string> all = args;
        all.push_back(path);
        ASSERT_TRUE(RunConvert(all));
        ASSERT_TRUE(image.Load(win::FromUtf8(path).c_str()));
    }
    // Points at the first channel of a pixel, with row 0 at the top. The step is the picture's own
    // channel count, so the same call works for grey, RGB and RGBA.
    const std::uint8_t* At(const CxImage& image, int x, int y) {
        const auto& px = image.GetPixels();
        return px.Row(y) + static_cast<std::size_t>(x) * px.channels;
    }
    ScratchDir dir;
};

// Four pixels in a row: red, green, blue, white.
const std::vector<std::string> kStripe = {"xc:red",  "xc:lime", "xc:blue",  "xc:white",
                                          "+append", "-type",   "TrueColor"};
std::vector<std::string> Stripe() {
    // The size has to stand before the xc: entries, because convert applies it only to the
    // pictures that follow.
    std::vector<std::string> args = {"-size", "1x1"};
    args.insert(args.end(), kStripe.begin(), kStripe.end());
    return args;
}

TEST_F(OpsTest, GrayScaleUsesLuminanceWeights) {
    CxImage image;
    Make(image, Stripe(), "stripe.png");
    // The results are rounded: 0.587 * 255 is 149.7 and gives 150. The weights add up to 1, so
    // white stays 255.
    ASSERT_TRUE(image.GrayScale());
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_EQ(*At(image, 0, 0), 76);   // 0.299 * 255
    EXPECT_EQ(*At(image, 1, 0), 150);  // 0.587 * 255
    EXPECT_EQ(*At(image, 2, 0), 29);   // 0.114 * 255
    EXPECT_EQ(*At(image, 3, 0), 255);
}

TEST_F(OpsTest, Threshold2MakesBlackAndWhite) {
    CxImage image;
    Make(image, Stripe(), "stripe.png");
    image.GrayScale();
    // The grey values are 76, 150, 29 and 255, so only green and white reach the level of 128.
    ASSERT_TRUE(image.Threshold2(128, true, RGBQUAD{255, 255, 255, 0}, true));
    EXPECT_EQ(*At(image, 0, 0), 0);
    EXPECT_EQ(*At(image, 1, 0), 255);
    EXPECT_EQ(*At(image, 2, 0), 0);
    EXPECT_EQ(*At(image, 3, 0), 255);
}

TEST_F(OpsTest, Threshold2LaysTransparencyOnTheBackground) {
    CxImage image;
    // The left pixel stays clear and the right one is opaque black. A clear pixel from xc:none is
    // black underneath, so without the white background both would come out as 0.
    Make(image, {"-size", "2x1", "xc:none", "-fill", "black", "-draw", "point 1,0"}, "alpha.png");
    ASSERT_TRUE(image.AlphaIsValid());
    image.GrayScale();
    image.Threshold2(128, true, RGBQUAD{255, 255, 255, 0}, true);
    EXPECT_FALSE(image.AlphaIsValid());
    EXPECT_EQ(*At(image, 0, 0), 255);  // transparent became the white background
    EXPECT_EQ(*At(image, 1, 0), 0);
}

TEST_F(OpsTest, IncreaseBppTurnsGreyIntoRgb) {
    CxImage image;
    Make(image, {"-size", "2x2", "xc:gray50", "-type", "Grayscale"}, "grey.png");
    ASSERT_EQ(image.GetBpp(), 8);
    ASSERT_TRUE(image.IncreaseBpp(24));
    EXPECT_EQ(image.GetBpp(), 24);
    const std::uint8_t* p = At(image, 1, 1);
    // The three channels only have to agree; the grey level itself is not checked.
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
}

TEST_F(OpsTest, ResampleTakesTheNearestPixel) {
    CxImage image;
    Make(image, Stripe(), "stripe.png");
    // Doubling the width repeats each source pixel twice, and both rows are alike.
    ASSERT_TRUE(image.Resample(8, 2, 1));
    ASSERT_EQ(image.GetWidth(), 8u);
    ASSERT_EQ(image.GetHeight(), 2u);
    const std::uint8_t expected[8][3] = {{255, 0, 0},     {255, 0, 0},    {0, 255, 0},
                                         {0, 255, 0},     {0, 0, 255},    {0, 0, 255},
                                         {255, 255, 255}, {255, 255, 255}};
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(0, std::memcmp(At(image, x, 1), expected[x], 3));
    }
    // This shrinks the 8-pixel result, not the first stripe. Each new pixel takes the old one
    // under its centre: (0 + 0.5) * 4 is column 2, green, and (1 + 0.5) * 4 is column 6, white.
    ASSERT_TRUE(image.Resample(2, 1, 1));
    EXPECT_EQ(0, std::memcmp(At(image, 0, 0), expected[2], 3));
    EXPECT_EQ(0, std::memcmp(At(image, 1, 0), expected[6], 3));
}

TEST_F(OpsTest, ResampleRefusesEmptySameAndHugeSizes) {
    CxImage image;
    Make(image, Stripe(), "stripe.png");
    EXPECT_FALSE(image.Resample(0, 5, 1));
    // The stripe is already 4 x 1, and asking for the same size counts as a refusal, not as a
    // success without work.
    EXPECT_FALSE(image.Resample(4, 1, 1));
    EXPECT_FALSE(image.Resample(100000, 100000, 1));
    EXPECT_EQ(image.GetWidth(), 4u);
    CxImage target;
    // With a target given, the result goes there and the source keeps its size; the calls without
    // one change the picture itself.
    ASSERT_TRUE(image.Resample(2, 2, 1, &target));
    EXPECT_EQ(target.GetWidth(), 2u);
    EXPECT_EQ(image.GetWidth(), 4u);
}

TEST_F(OpsTest, MixBlendsByAlphaWhereThePicturesOverlap) {
    CxImage base, mark;
    Make(base, {"-size", "4x4", "xc:black", "-type", "TrueColor"}, "base.png");
    // 2 x 2: opaque white, half-transparent white, fully transparent, opaque white.
    Make(mark,
         {"-size", "2x2", "xc:none", "-fill", "white", "-draw", "point 0,0", "-draw", "point 1,1",
          "-fill", "#ffffff80", "-draw", "point 1,0"},
         "mark.png");
    // Corner at (3, 1) counted from the top: offsets in bottom-up rows.
    long x = 3, y = 1;
    // The picture's height less the top offset and the mark's height: 4 - 1 - 2 leaves one row
    // below the mark, passed as -1. The column is negated in the same way, to -3.
    long yOffset = -(4 - y - 2);
    base.Mix(mark, CxImage::OpAlphaBlend, -x, yOffset, true);
    // The mark's (0, 0) lands on (3, 1) and its clear (0, 1) on (3, 2), which must keep the black
    // below it.
    EXPECT_EQ(At(base, 3, 1)[0], 255);  // opaque pixel
    EXPECT_EQ(At(base, 3, 2)[0], 0);    // transparent pixel
    EXPECT_EQ(At(base, 2, 1)[0], 0);    // left of the mark
    EXPECT_EQ(At(base, 3, 0)[0], 0);    // above the mark
    // The mark's right column lies outside the picture and is dropped.
    CxImage half;
    Make(half, {"-size", "4x4", "xc:black", "-type", "TrueColor"}, "half.png");
    // At column 2 and the top row the whole mark fits. Its half-transparent pixel falls on (3, 0),
    // where white at alpha 0x80 over black gives 128.
    half.Mix(mark, CxImage::OpAlphaBlend, -2, -(4 - 0 - 2), true);
    EXPECT_NEAR(At(half, 3, 0)[0], 128, 1);
    EXPECT_EQ(At(half, 2, 1)[0], 0);
}

TEST_F(OpsTest, ClearFillsEveryByte) {
    CxImage image;
    // Without a picture there is nothing to fill, so Clear reports failure.
    EXPECT_FALSE(image.Clear(0));
    Make(image, Stripe(), "stripe.png");
    ASSERT_TRUE(image.Clear(7));
    // The last channel of the last pixel shows that the fill reaches the end of the row.
    EXPECT_EQ(At(image, 3, 0)[2], 7);
    EXPECT_TRUE(image.IsValid());
}

}  // namespace
