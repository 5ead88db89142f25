// Pictures as cameras, editors and other programs write them: the variants
// of each format that the kit must read with their true colours, compared
// with what ImageMagick reads from the same file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cximage/cximage.h"
#include "cximage/pixels.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

// The kit's pixels as 8-bit RGBA, the form DecodeRgba gives.
DecodedImage KitRgba(const CxImage& image) {
    const cximage::Pixels& px = image.GetPixels();
    DecodedImage out;
    out.width = static_cast<int>(px.width);
    out.height = static_cast<int>(px.height);
    out.channels = 4;
    for (std::uint32_t y = 0; y < px.height; ++y) {
        const std::uint8_t* p = px.Row(y);
        for (std::uint32_t x = 0; x < px.width; ++x, p += px.channels) {
            bool grey = px.channels == 1;
            out.samples += static_cast<char>(p[0]);
            out.samples += static_cast<char>(grey ? p[0] : p[1]);
            out.samples += static_cast<char>(grey ? p[0] : p[2]);
            out.samples += static_cast<char>(px.HasAlpha() ? p[3] : 255);
        }
    }
    return out;
}

class SourcesTest : public ::testing::Test {
protected:
    // Makes a picture with `convert` and loads it into the kit.
    std::string Make(const std::vector<std::string>& args, const std::string& name) {
        std::string path = dir.file(name);
        std::vector<std::string> all = args;
        all.push_back(path);
        EXPECT_TRUE(RunConvert(all)) << name;
        return path;
    }
    bool Load(const std::string& path) { return image.Load(win::FromUtf8(path).c_str()); }

    ScratchDir dir;
    CxImage image;
};

TEST_F(SourcesTest, PngOfEveryDepthAndColourTypeKeepsItsValues) {
    // Without a gamma chunk a 16-bit file holds encoded values like an
    // 8-bit one: (24,43,56) stays (24,43,56), not the brighter reading of
    // linear light.
    const std::string plain = "-define", noGamma = "png:exclude-chunk=gAMA,cHRM,sRGB,bKGD";
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<std::string> gradient = {"-size", "16x8",
                                               "gradient:rgb(24,43,56)-rgb(200,90,30)"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = gradient;
        all.insert(all.end(), extra.begin(), extra.end());
        all.push_back(plain);
        all.push_back(noGamma);
        return all;
    };
    const Case cases[] = {
        {"rgb16.png", with({"-depth", "16", "-type", "TrueColor"})},
        {"rgba16.png", with({"-depth", "16", "-alpha", "set", "-channel", "A", "-evaluate", "set",
                             "60%", "+channel", "-type", "TrueColorAlpha"})},
        {"grey16.png", with({"-colorspace", "Gray", "-depth", "16"})},
        {"greyalpha.png", with({"-colorspace", "Gray", "-alpha", "set", "-channel", "A",
                                "-evaluate", "set", "30%", "+channel", "-type", "GrayscaleAlpha"})},
        {"grey2.png", with({"-colorspace", "Gray", "-depth", "2"})},
        {"palette.png", with({"-colors", "7", "-type", "Palette"})},
        {"interlaced16.png", with({"-depth", "16", "-interlace", "PNG"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Make(c.args, c.name);
        ASSERT_TRUE(Load(path));
        EXPECT_LE(MeanAbsDiff(KitRgba(image), DecodeRgba(path)), 1.0);
    }
    ASSERT_TRUE(Load(dir.file("rgb16.png")));
    const std::uint8_t* first = image.GetPixels().Row(0);
    EXPECT_EQ(first[0], 24);
    EXPECT_EQ(first[1], 43);
    EXPECT_EQ(first[2], 56);
}

}  // namespace
