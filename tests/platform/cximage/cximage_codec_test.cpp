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
        // EXPECT is used because ASSERT needs a void function; when convert fails the path is
        // still returned, and the caller's own load then stops the test.
        EXPECT_TRUE(RunConvert({"-size",
                                "64x48",
                                "gradient:#ff0000-#0000ff",
                                "(",
                                "-size",
                                "64x48",
                                "gradient:#00ff00-#000000",
                                "-rotate",
                                "0",
                                ")",
                                "-compose",
                                "blend",
                                "-define",
                                "compose:args=50",
                                "-composite",
                                "-depth",
                                "8",
                                "-type",
                                "TrueColor",
                                path}));
        return path;
    }
    ScratchDir dir;
};

TEST_F(CodecTest, EveryWritableFormatRoundTrips) {
    std::string src = MakeGradient("src.png");
    // The reference samples come from the separate decoder, not from CxImage, so a wrong colour in
    // Load also shows up as a difference below.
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
        double tolerance;  // mean sample difference allowed
    };
    // The tolerance follows what a format can hold. Zero demands exact samples, which the two JPEG
    // 2000 entries meet only when coded without loss. JPEG and the 256-colour GIF lose a little,
    // PGX holds a single grey component, and WBMP has only black and white, so their limits are
    // wide.
    const Case cases[] = {
        {"out.png", CXIMAGE_FORMAT_PNG, "PNG", 0},      {"out.bmp", CXIMAGE_FORMAT_BMP, "BMP3", 0},
        {"out.tif", CXIMAGE_FORMAT_TIF, "TIFF", 0},     {"out.jp2", CXIMAGE_FORMAT_JP2, "JP2", 0},
        {"out.jpc", CXIMAGE_FORMAT_JPC, "J2K", 0},      {"out.tga", CXIMAGE_FORMAT_TGA, "TGA", 0},
        {"out.pcx", CXIMAGE_FORMAT_PCX, "PCX", 0},      {"out.pnm", CXIMAGE_FORMAT_PNM, "PPM", 0},
        {"out.ras", CXIMAGE_FORMAT_RAS, "SUN", 0},      {"out.mng", CXIMAGE_FORMAT_MNG, "MNG", 0},
        {"out.ico", CXIMAGE_FORMAT_ICO, "ICO", 0},      {"out.jpg", CXIMAGE_FORMAT_JPG, "JPEG", 2},
        {"out.gif", CXIMAGE_FORMAT_GIF, "GIF", 3},      {"out.pgx", CXIMAGE_FORMAT_PGX, "PGX", 60},
        {"out.wbmp", CXIMAGE_FORMAT_WBMP, "WBMP", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = dir.file(c.name);
        ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), c.format));
        // A second decoder reads what was written...
        EXPECT_EQ(Identify(out, "%m %w %h"), std::string(c.magick) + " 64 48");
        EXPECT_LE(MeanAbsDiff(DecodeRgb(out), expected), c.tolerance);
        // ...and the kit reads it back, finding the format in the content.
        CxImage back;
        // No format is passed, so the type checked next has to come from the bytes of the file.
        ASSERT_TRUE(back.Load(win::FromUtf8(out).c_str()));
        EXPECT_EQ(back.GetType(), c.format);
        std::string again = dir.file(std::string(c.name) + ".png");
        ASSERT_TRUE(back.Save(win::FromUtf8(again).c_str(), CXIMAGE_FORMAT_PNG));
        // The comparison is with the written file as the other decoder sees it, not with the
        // source. The loss from saving is thus left out, and half a level is all that the two
        // decoders may differ by, even for WBMP.
        EXPECT_LE(MeanAbsDiff(DecodeRgb(again), DecodeRgb(out)), 0.5);
    }
}

TEST_F(CodecTest, GifOfAPhotoKeepsItsShades) {
    std::string src = dir.file("photo.png");
    // The fixed seed makes the plasma picture the same on each run, which the numeric limits below
    // rely on.
    ASSERT_TRUE(RunConvert({"-size", "160x120", "-seed", "7", "plasma:", "-blur", "0x2", src}));
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    std::string out = dir.file("photo.gif");
    ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), CXIMAGE_FORMAT_GIF));
    // ImageMagick's own GIF of this picture is about 4.9 off on average; a
    // posterizing quantizer (a fixed palette) lands far above.
    EXPECT_LT(MeanAbsDiff(DecodeRgb(out), DecodeRgb(src)), 4.0);
    // %k counts the distinct colours. A GIF frame can use at most 256, so more than 128 shows that
    // the palette was fitted to this picture and well used.
    EXPECT_GT(std::stoi(Identify(out, "%k")), 128);
}

TEST_F(CodecTest, AlphaSurvivesFormatsThatKeepIt) {
    std::string src = dir.file("alpha.png");
    // The blue rectangle covers columns 2 to 5 and rows 1 to 4 of a clear picture, so (0, 0) lies
    // outside it and (3, 2) inside.
    ASSERT_TRUE(RunConvert(
        {"-size", "8x6", "xc:none", "-fill", "blue", "-draw", "rectangle 2,1 5,4", src}));
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    for (auto [name, format] : {std::pair{"a.gif", CXIMAGE_FORMAT_GIF},
                                {"a.bmp", CXIMAGE_FORMAT_BMP},
                                {"a.tif", CXIMAGE_FORMAT_TIF},
                                {"a.png", CXIMAGE_FORMAT_PNG},
                                {"a.tga", CXIMAGE_FORMAT_TGA}}) {
        SCOPED_TRACE(name);
        std::string out = dir.file(name);
        ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), format));
        // Samples are red, green, blue, alpha: index 3 must be 0 outside the rectangle and 255
        // inside, and index 2 shows that the blue survived along with it.
        DecodedImage img = DecodeRgba(out);
        ASSERT_FALSE(img.Empty());
        EXPECT_EQ(img.At(0, 0)[3], 0);
        EXPECT_EQ(img.At(3, 2)[3], 255);
        EXPECT_EQ(img.At(3, 2)[2], 255);
        // The other decoder has already found the alpha; loading the file again shows that the kit
        // recognises its own transparency too.
        CxImage back;
        ASSERT_TRUE(back.Load(win::FromUtf8(out).c_str()));
        EXPECT_TRUE(back.AlphaIsValid());
    }
}

TEST_F(CodecTest, HalfTransparentTiffKeepsItsColour) {
    // Associated alpha stores colours already multiplied by it, so 200 at half opacity is stored
    // as about 100 and has to be divided back on loading. Unassociated alpha stores 200 itself.
    // Both files must give the same pixel.
    for (const char* alpha : {"associated", "unassociated"}) {
        SCOPED_TRACE(alpha);
        std::string path = dir.file(std::string(alpha) + ".tif");
        ASSERT_TRUE(RunConvert({"-size", "2x2", "xc:rgba(255,200,100,0.5)", "-depth", "8",
                                "-define", std::string("tiff:alpha=") + alpha, path}));
        CxImage image;
        ASSERT_TRUE(image.Load(win::FromUtf8(path).c_str()));
        ASSERT_TRUE(image.AlphaIsValid());
        // The second pixel of the second row, at four bytes per pixel; the alpha check above makes
        // that step valid. Rounding explains the margins: 200 stored as 100 comes back as 100 *
        // 255 / 128, about 199.
        const std::uint8_t* p = image.GetPixels().Row(1) + 4;
        EXPECT_NEAR(p[0], 255, 1);
        EXPECT_NEAR(p[1], 200, 2);
        EXPECT_NEAR(p[2], 100, 2);
        EXPECT_NEAR(p[3], 128, 1);
    }
}

TEST_F(CodecTest, WmfIsReadButNotWritten) {
    std::string src = MakeGradient("src.png");
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    // The picture is loaded and can be saved in other formats, so the refusal is due to the format
    // alone, and it must not leave even an empty file.
    EXPECT_FALSE(image.Save(win::FromUtf8(dir.file("x.wmf")).c_str(), CXIMAGE_FORMAT_WMF));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.wmf")));
}

TEST_F(CodecTest, JpegKeepsQualityAndDensity) {
    std::string src = MakeGradient("src.png");
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    image.SetJpegQuality(100);
    // The two densities differ so that swapping the axes would be noticed.
    image.SetXDPI(300);
    image.SetYDPI(150);
    std::string out = dir.file("out.jpg");
    ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), CXIMAGE_FORMAT_JPG));
    // %Q is ImageMagick's estimate of the quality from the quantisation tables in the file, so it
    // shows what was really used for coding.
    EXPECT_EQ(Identify(out, "%m %Q %x %y %U"), "JPEG 100 300 150 PixelsPerInch");
    EXPECT_LT(MeanAbsDiff(DecodeRgb(out), DecodeRgb(src)), 1.5);

    image.SetJpegQuality(20);
    // This save goes over the file written above, so it also checks that an existing file is
    // replaced.
    ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(Identify(out, "%Q"), "20");

    // A picture without a density of its own does not take the last one's.
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    // The object still held 300 and 150 when the PNG was loaded; 96 is what it reports for a file
    // that names no density.
    EXPECT_EQ(image.GetXDPI(), 96);
    EXPECT_EQ(image.GetYDPI(), 96);
}

TEST_F(CodecTest, JpegKeepsFullColourResolutionFromQuality90) {
    // One-pixel colour stripes: halved chroma smears them.
    std::string src = dir.file("stripes.png");
    // The red and blue pixels are joined into a 2 x 1 picture, kept in memory as mpr:pair and
    // removed from the list, so that only the tiled 64 x 48 result is written.
    ASSERT_TRUE(RunConvert({"-size", "1x1", "xc:red", "xc:blue", "+append", "-write", "mpr:pair",
                            "+delete", "-size", "64x48", "tile:mpr:pair", src}));
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    // 89 and 90 pin the exact switch. A luma factor of 2x2 beside chroma factors of 1x1 means that
    // chroma is stored at half width and half height.
    for (auto [quality, sampling] : {std::pair{100, "1x1,1x1,1x1"},
                                     {90, "1x1,1x1,1x1"},
                                     {89, "2x2,1x1,1x1"},
                                     {75, "2x2,1x1,1x1"}}) {
        SCOPED_TRACE(quality);
        image.SetJpegQuality(static_cast<BYTE>(quality));
        std::string out = dir.file("out.jpg");
        ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), CXIMAGE_FORMAT_JPG));
        EXPECT_EQ(Identify(out, "%[jpeg:sampling-factor]"), sampling);
        // The colours are compared only at 100, where quantisation adds the least to the
        // difference; with halved chroma, neighbouring red and blue stripes would blend and the
        // limit could not hold.
        if (quality == 100) {
            EXPECT_LT(MeanAbsDiff(DecodeRgb(out), DecodeRgb(src)), 2.0);
        }
    }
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
    // Grey stays at one channel, while CMYK has four inks but loads as 24 bits because it is
    // converted to RGB.
    for (Case c :
         {Case{"rgb.jpg", "sRGB", 24}, Case{"grey.jpg", "Gray", 8}, Case{"cmyk.jpg", "CMYK", 24}}) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.name);
        ASSERT_TRUE(RunConvert({src, "-colorspace", c.colorspace, "-quality", "95", path}));
        CxImage image;
        ASSERT_TRUE(image.Load(win::FromUtf8(path).c_str()));
        EXPECT_EQ(image.GetBpp(), c.bpp);
        std::string back = dir.file(std::string(c.name) + ".png");
        ASSERT_TRUE(image.Save(win::FromUtf8(back).c_str(), CXIMAGE_FORMAT_PNG));
        // Both sides start from the same JPEG, so its compression loss cancels out and the limit
        // covers only decoding and colour conversion.
        EXPECT_LT(MeanAbsDiff(DecodeRgb(back), DecodeRgb(path)), 2.0);
    }
}

TEST_F(CodecTest, FormatComesFromContentNotName) {
    std::string png = MakeGradient("src.png");
    std::string misnamed = dir.file("photo.jpg");
    // The bytes remain those of a PNG; only the name says JPEG.
    std::filesystem::copy_file(png, misnamed);
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(misnamed).c_str(), CXIMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_PNG));
    // A format given explicitly is the only one tried.
    EXPECT_FALSE(image.Load(win::FromUtf8(misnamed).c_str(), CXIMAGE_FORMAT_JPG));
}

TEST_F(CodecTest, PngTransparencyBecomesAlpha) {
    std::string path = dir.file("alpha.png");
    ASSERT_TRUE(
        RunConvert({"-size", "4x4", "xc:none", "-fill", "#00ff0080", "-draw", "point 1,1", path}));
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(path).c_str()));
    EXPECT_TRUE(image.AlphaIsValid());
    const auto& px = image.GetPixels();
    // Pixel (1, 1) at four bytes per pixel is the one drawn with #00ff0080: green 255 and alpha
    // 0x80, which is 128. Pixel (0, 0) was left clear, so its alpha must be 0.
    const std::uint8_t* p = px.Row(1) + 1 * 4;
    EXPECT_EQ(p[1], 255);
    EXPECT_NEAR(p[3], 128, 1);
    EXPECT_EQ(px.Row(0)[3], 0);
}

// Sets a 4-byte big-endian value.
void PutBe32(std::string& bytes, std::size_t at, std::uint32_t v) {
    // The highest byte goes first: 100000 is 0x000186A0 and is stored as 00 01 86 A0. The string
    // must already reach at + 4, since nothing is appended.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

std::uint32_t Crc32(const char* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= static_cast<unsigned char>(data[i]);
        // One bit per step, lowest first. 0u - (crc & 1u) is all ones when the low bit is set and
        // zero otherwise, so the polynomial is applied only for a set bit. With the all-ones start
        // and the final complement this is the checksum that PNG chunks carry.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid small PNG whose header claims width x height.
std::string PngClaiming(const std::string& real, std::uint32_t width, std::uint32_t height) {
    std::string bytes = ReadFile(real);
    // The header chunk has a fixed place after the 8-byte signature: its type at 12, width at 16,
    // height at 20 and checksum at 29.
    PutBe32(bytes, 16, width);
    PutBe32(bytes, 20, height);
    // The checksum covers the 4-byte type and the 13 data bytes, 17 in all from offset 12. It has
    // to be computed after both sizes are set, or a reader could reject the file for its checksum
    // before it looks at the size.
    PutBe32(bytes, 29, Crc32(bytes.data() + 12, 17));
    return bytes;
}

// A valid small JPEG whose frame header claims width x height.
std::string JpegClaiming(const std::string& real, std::uint16_t width, std::uint16_t height) {
    std::string bytes = ReadFile(real);
    // Looks for the baseline frame header, starting past the two bytes of the start marker; a file
    // without one gives an empty string.
    auto sof = bytes.find("\xFF\xC0", 2, 2);
    if (sof == std::string::npos) return {};
    // The marker, a 2-byte length and a 1-byte precision come first, so the height is at 5 and the
    // width at 7, both with the high byte first.
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

// A GIF whose screen and first frame claim width x height.
std::string GifClaiming(std::string bytes, std::uint16_t width, std::uint16_t height) {
    // GIF stores its numbers with the low byte first, the reverse of the PNG and JPEG helpers
    // above.
    auto put = [&](std::size_t at, std::uint16_t v) {
        bytes[at] = static_cast<char>(v & 0xFF);
        bytes[at + 1] = static_cast<char>(v >> 8);
    };
    put(6, width);
    put(8, height);
    // The screen header ends at 13, so the first comma from there on is taken as the start of a
    // frame. Left and top fill the next four bytes, which puts the width at 5 and the height at 7
    // from the comma.
    auto frame = bytes.find(',', 13);
    if (frame != std::string::npos && frame + 9 < bytes.size()) {
        put(frame + 5, width);
        put(frame + 7, height);
    }
    return bytes;
}

// A GIF of 43 bytes: a 16384 x 16384 logical screen holding one 1 x 1 frame
// (a graphic control extension, a two-colour table, the frame).
std::string TinyFrameOnAHugeScreen() {
    // The length is passed because the text holds zero bytes, and a string built from the bare
    // literal would end at the first one. Each screen side is 00 40, low byte first: 0x4000, or
    // 16384.
    return std::string(
        "GIF89a\x00\x40\x00\x40\x80\x00\x00"     // screen, 2-colour table
        "\xff\x00\x00\x00\x00\xff"               // red, blue
        "\x21\xf9\x04\x00\x00\x00\x00\x00"       // graphic control
        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00"  // the 1 x 1 frame
        "\x02\x02\x44\x01\x00;",
        43);
}

TEST_F(CodecTest, GifIsItsFirstFrameNotTheScreenItClaims) {
    std::string path = dir.file("tiny.gif");
    ASSERT_TRUE(WriteFile(path, TinyFrameOnAHugeScreen()));
    // %W and %H are the screen, %w and %h the frame; this confirms that the handmade file is valid
    // and really claims the two sizes.
    ASSERT_EQ(Identify(path, "%W %H %w %h"), "16384 16384 1 1");
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(path).c_str()));
    // The size must be the frame's. A buffer for the whole screen would need 16384 * 16384 pixels,
    // over 268 million, for a file of 43 bytes.
    EXPECT_EQ(image.GetWidth(), 1u);
    EXPECT_EQ(image.GetHeight(), 1u);
    EXPECT_EQ(image.GetBpp(), 24);
    EXPECT_EQ(image.GetPixels().Row(0)[0], 255);
}

// A 4 x 1 GIF without any colour table, its four pixels the indices given, each
// stored as a 9-bit code after a clear code (LZW with 8-bit symbols).
std::string GifWithoutColourTable(const std::vector<std::uint8_t>& indices) {
    // 256 is the clear code and 257 the end code for 8-bit symbols. So few codes follow the clear
    // code that the code width never grows past 9 bits.
    std::vector<unsigned> codes = {256};
    codes.insert(codes.end(), indices.begin(), indices.end());
    codes.push_back(257);
    std::string data;
    unsigned bits = 0, pending = 0;
    for (unsigned code : codes) {
        // Codes are packed from the lowest bit up. The clear code 256 puts out a byte 0x00 and
        // leaves one bit set; index 0 then adds nine bits, so the next byte is 0x01 and two bits
        // wait. Four indices make six codes, 54 bits, which end up as seven bytes.
        pending |= code << bits;
        for (bits += 9; bits >= 8; bits -= 8, pending >>= 8) data += static_cast<char>(pending);
    }
    if (bits) data += static_cast<char>(pending);
    // The screen's flags name a table of 256 colours but say that none
    // follows.
    std::string gif("GIF89a\x04\x00\x01\x00\x07\x00\x00", 13);
    gif += std::string(",\x00\x00\x00\x00\x04\x00\x01\x00\x00", 10);  // no local table
    gif += '\x08';
    // The data goes out as one block whose length is a single byte, so it must stay within 255
    // bytes. The header fixes the width at 4, so exactly four indices are expected.
    gif += static_cast<char>(data.size());
    // An empty block ends the pixel data and the semicolon ends the file.
    return gif + data + std::string("\x00;", 2);
}

TEST_F(CodecTest, GifWithoutAnyColourTableIsReadAsGrey) {
    // The index is the grey level, as Pillow reads such a file.
    std::string path = dir.file("no-table.gif");
    ASSERT_TRUE(WriteFile(path, GifWithoutColourTable({0, 100, 200, 255})));
    ASSERT_EQ(Identify(path, "%m %w %h"), "GIF 4 1");
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(path).c_str()));
    ASSERT_EQ(image.GetWidth(), 4u);
    ASSERT_EQ(image.GetHeight(), 1u);
    const std::uint8_t* p = image.GetPixels().Row(0);
    // The loop takes the channel count from the picture, so one grey channel or three equal colour
    // channels both pass.
    const int channels = image.GetBpp() / 8;
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        const int expected[] = {0, 100, 200, 255};
        for (int c = 0; c < channels; ++c) EXPECT_EQ(p[x * channels + c], expected[x]);
    }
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
    std::string gif = dir.file("good.gif");
    ASSERT_TRUE(RunConvert({png, gif}));
    std::string tif = dir.file("good.tif");
    ASSERT_TRUE(RunConvert({png, "-compress", "lzw", tif}));
    std::string gifBytes = ReadFile(gif), tifBytes = ReadFile(tif);
    // The cut files lose their second half. The bomb files keep their little data but claim huge
    // sizes, for example 65535 x 65535, over four billion pixels, which Load must refuse.
    const Case cases[] = {
        {"empty.jpg", ""},
        {"cut.gif", gifBytes.substr(0, gifBytes.size() / 2)},
        {"cut.tif", tifBytes.substr(0, tifBytes.size() / 2)},
        {"bomb.gif", GifClaiming(gifBytes, 65535, 65535)},
        {"text.png", "just some words, not a picture\n"},
        {"cut.jpg", jpgBytes.substr(0, jpgBytes.size() / 2)},
        {"cut.png", pngBytes.substr(0, pngBytes.size() / 2)},
        {"bomb.png", PngClaiming(png, 100000, 100000)},
        {"bomb.jpg", JpegClaiming(jpg, 65000, 65000)},
        {"header-only.jpg", jpgBytes.substr(0, 200)},
    };
    // One object goes through all the cases, so each failed load must leave the 64-pixel-wide PNG
    // in it, its type included.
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
    // The path of a folder must fail as a missing file does.
    EXPECT_FALSE(image.Load(dir.wpath().c_str()));
}

TEST_F(CodecTest, FailedSaveLeavesNothingBehind) {
    std::string src = MakeGradient("src.png");
    CxImage image;
    ASSERT_TRUE(image.Load(win::FromUtf8(src).c_str()));
    std::string existing = dir.file("keep.raw");
    ASSERT_TRUE(WriteFile(existing, "old"));
    // Save must refuse each of these values, and do so before it touches the file already at that
    // path, which is read back after the loop.
    for (DWORD format : {0u, 16u, 18u, 19u, 10u, 99u}) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(image.Save(win::FromUtf8(existing).c_str(), format));
    }
    EXPECT_EQ(ReadFile(existing), "old");
    EXPECT_FALSE(
        image.Save(win::FromUtf8(dir.file("no/such/folder/x.png")).c_str(), CXIMAGE_FORMAT_PNG));
    // Only the original and the untouched file remain: no temporary file.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    // src.png and keep.raw are the two. The failed save into a missing folder must not have
    // created that folder either.
    EXPECT_EQ(entries, 2);
    // An object that never loaded a picture has nothing to write, even in a format that can be
    // saved.
    CxImage empty;
    EXPECT_FALSE(empty.Save(win::FromUtf8(dir.file("e.png")).c_str(), CXIMAGE_FORMAT_PNG));
}

}  // namespace
