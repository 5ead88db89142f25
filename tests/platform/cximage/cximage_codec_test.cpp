// Loading and saving through the codec bridges: pictures made and read back
// by ImageMagick's tools, broken files, and failed saves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "cximage/cximage.h"
#include "cximage/pixels.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

class CodecTest : public ::testing::Test {
protected:
    // A 64 x 48 colour picture with smooth gradients.
    std::string MakeGradient(const std::string& name) {
        std::string path = dir.file(name);
        EXPECT_TRUE(RunConvert({"-size", "64x48", "gradient:#ff0000-#0000ff", "(", "-size",
                                "64x48", "gradient:#00ff00-#000000", "-rotate", "0", ")",
                                "-compose", "blend", "-define", "compose:args=50", "-composite",
                                "-depth", "8", "-type", "TrueColor", path}));
        return path;
    }
    ScratchDir dir;
};

TEST_F(CodecTest, LosslessFormatsRoundTripPixelForPixel) {
    std::string src = MakeGradient("src.png");
    DecodedImage expected = DecodeRgb(src);
    ASSERT_FALSE(expected.Empty());
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    EXPECT_EQ(image.GetWidth(), 64u);
    EXPECT_EQ(image.GetHeight(), 48u);
    EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_PNG));
    struct Case {
        const char* name;
        DWORD format;
        const char* magick;
    };
    for (Case c : {Case{"out.png", CXIMAGE_FORMAT_PNG, "PNG"}}) {
        SCOPED_TRACE(c.name);
        std::string out = dir.file(c.name);
        ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), c.format));
        EXPECT_EQ(Identify(out, "%m"), c.magick);
        EXPECT_EQ(MeanAbsDiff(DecodeRgb(out), expected), 0.0);
    }
}

TEST_F(CodecTest, JpegKeepsQualityAndDensity) {
    std::string src = MakeGradient("src.png");
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    image.SetJpegQuality(100);
    image.SetXDPI(300);
    image.SetYDPI(150);
    std::string out = dir.file("out.jpg");
    ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(Identify(out, "%m %Q %x %y %U"), "JPEG 100 300 150 PixelsPerInch");
    EXPECT_LT(MeanAbsDiff(DecodeRgb(out), DecodeRgb(src)), 1.5);

    image.SetJpegQuality(20);
    ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(Identify(out, "%Q"), "20");
}

TEST_F(CodecTest, DefaultJpegQualityIs90) {
    CxImage image;
    EXPECT_EQ(image.GetJpegQuality(), 90);
}

TEST_F(CodecTest, JpegLoadsInColourGreyAndCmyk) {
    struct Case {
        const char* name;
        const char* colorspace;
        int bpp;
    };
    std::string src = MakeGradient("src.png");
    for (Case c : {Case{"rgb.jpg", "sRGB", 24}, Case{"grey.jpg", "Gray", 8},
                   Case{"cmyk.jpg", "CMYK", 24}}) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.name);
        ASSERT_TRUE(RunConvert({src, "-colorspace", c.colorspace, "-quality", "95", path}));
        CxImage image;
        ASSERT_TRUE(image.Load(win::FromUtf8(path).c_str()));
        EXPECT_EQ(image.GetBpp(), c.bpp);
        std::string back = dir.file(std::string(c.name) + ".png");
        ASSERT_TRUE(image.Save(win::FromUtf8(back).c_str(), CXIMAGE_FORMAT_PNG));
        EXPECT_LT(MeanAbsDiff(DecodeRgb(back), DecodeRgb(path)), 2.0);
    }
}

TEST_F(CodecTest, FormatComesFromContentNotName) {
    std::string png = MakeGradient("src.png");
    std::string misnamed = dir.file("photo.jpg");
    std::filesystem::copy_file(png, misnamed);
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(misnamed).c_str(), CXIMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_PNG));
    // A format given explicitly is the only one tried.
    EXPECT_FALSE(image.Load(win::FromUtf8(misnamed).c_str(), CXIMAGE_FORMAT_JPG));
}

TEST_F(CodecTest, PngTransparencyBecomesAlpha) {
    std::string path = dir.file("alpha.png");
    ASSERT_TRUE(RunConvert({"-size", "4x4", "xc:none", "-fill", "#00ff0080", "-draw",
                            "point 1,1", path}));
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(path).c_str()));
    EXPECT_TRUE(image.AlphaIsValid());
    const auto& px = image.GetPixels();
    const std::uint8_t* p = px.Row(1) + 1 * 4;
    EXPECT_EQ(p[1], 255);
    EXPECT_NEAR(p[3], 128, 1);
    EXPECT_EQ(px.Row(0)[3], 0);
}

// Sets a 4-byte big-endian value.
void PutBe32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

std::uint32_t Crc32(const char* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= static_cast<unsigned char>(data[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid small PNG whose header claims width x height.
std::string PngClaiming(const std::string& real, std::uint32_t width, std::uint32_t height) {
    std::string bytes = ReadFile(real);
    PutBe32(bytes, 16, width);
    PutBe32(bytes, 20, height);
    PutBe32(bytes, 29, Crc32(bytes.data() + 12, 17));
    return bytes;
}

// A valid small JPEG whose frame header claims width x height.
std::string JpegClaiming(const std::string& real, std::uint16_t width, std::uint16_t height) {
    std::string bytes = ReadFile(real);
    auto sof = bytes.find("\xFF\xC0", 2, 2);
    if (sof == std::string::npos) return {};
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

TEST_F(CodecTest, BrokenFilesDoNotLoadAndKeepThePicture) {
    std::string png = MakeGradient("good.png");
    std::string jpg = dir.file("good.jpg");
    ASSERT_TRUE(RunConvert({png, jpg}));
    std::string pngBytes = ReadFile(png), jpgBytes = ReadFile(jpg);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.jpg", ""},
        {"text.png", "just some words, not a picture\n"},
        {"cut.jpg", jpgBytes.substr(0, jpgBytes.size() / 2)},
        {"cut.png", pngBytes.substr(0, pngBytes.size() / 2)},
        {"bomb.png", PngClaiming(png, 100000, 100000)},
        {"bomb.jpg", JpegClaiming(jpg, 65000, 65000)},
        {"header-only.jpg", jpgBytes.substr(0, 200)},
    };
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(png).c_str()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(dir.file(c.name), c.bytes));
        EXPECT_FALSE(image.Load(win::FromUtf8(dir.file(c.name)).c_str()));
        EXPECT_EQ(image.GetWidth(), 64u);
        EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_PNG));
    }
    EXPECT_FALSE(image.Load(win::FromUtf8(dir.file("missing.png")).c_str()));
    EXPECT_FALSE(image.Load(dir.wpath().c_str()));
}

TEST_F(CodecTest, FailedSaveLeavesNothingBehind) {
    std::string src = MakeGradient("src.png");
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    std::string existing = dir.file("keep.raw");
    ASSERT_TRUE(WriteFile(existing, "old"));
    for (DWORD format : {0u, 16u, 18u, 19u, 10u, 99u}) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(image.Save(win::FromUtf8(existing).c_str(), format));
    }
    EXPECT_EQ(ReadFile(existing), "old");
    EXPECT_FALSE(image.Save(win::FromUtf8(dir.file("no/such/folder/x.png")).c_str(),
                            CXIMAGE_FORMAT_PNG));
    // Only the original and the untouched file remain: no temporary file.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
    CxImage empty;
    EXPECT_FALSE(empty.Save(win::FromUtf8(dir.file("e.png")).c_str(), CXIMAGE_FORMAT_PNG));
}

}  // namespace
