// Pictures as cameras, editors and other programs write them: the variants
// of each format that the kit must read with their true colours, compared
// with what ImageMagick reads from the same file.
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cximage/cximage.h"
#include "cximage/pixels.h"
#include "support/capture.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "support/tifffixture.h"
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

// A TGA file: header, optional colour map, then the stored pixel bytes.
std::string Tga(int type, int depth, int descriptor, int width, int height,
                const std::string& pixels, const std::string& map = "", int mapDepth = 0) {
    auto le16 = [](int v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    };
    std::string h;
    h += '\0';                                    // no identifier
    h += static_cast<char>(map.empty() ? 0 : 1);  // colour map
    h += static_cast<char>(type);
    h += le16(0) + le16(map.empty() ? 0 : static_cast<int>(map.size()) / ((mapDepth + 7) / 8));
    h += static_cast<char>(mapDepth);
    h += le16(0) + le16(0) + le16(width) + le16(height);
    h += static_cast<char>(depth);
    h += static_cast<char>(descriptor);
    return h + map + pixels;
}

// A 16-bit ARGB pixel, 5 bits per colour.
std::string Argb1555(int a, int r, int g, int b) {
    int v = a << 15 | r << 10 | g << 5 | b;
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

TEST_F(SourcesTest, TgaOfEveryKindKeepsItsColours) {
    constexpr int kTopDown = 0x20;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint8_t> rgba;  // the expected 2 x 1 pixels, left to right
    };
    const Case cases[] = {
        // Grey with alpha: a grey byte and an alpha byte per pixel.
        {"grey-alpha.tga",
         Tga(3, 16, kTopDown | 8, 2, 1, std::string("\x0a\xff\xc8\x40", 4)),
         {10, 10, 10, 255, 200, 200, 200, 64}},
        {"grey.tga", Tga(3, 8, kTopDown, 2, 1, "\x0a\xc8"), {10, 10, 10, 255, 200, 200, 200, 255}},
        // 16-bit ARGB: five bits per colour scaled to eight, and one bit of
        // alpha.
        {"argb16.tga",
         Tga(2, 16, kTopDown | 1, 2, 1, Argb1555(1, 31, 16, 0) + Argb1555(0, 1, 2, 3)),
         {255, 132, 0, 255, 8, 16, 25, 0}},
        // An alpha bit set nowhere is unused: the picture is opaque.
        {"argb16-unused.tga",
         Tga(2, 16, kTopDown | 1, 2, 1, Argb1555(0, 31, 16, 0) + Argb1555(0, 1, 2, 3)),
         {255, 132, 0, 255, 8, 16, 25, 255}},
        // Bottom-up rows (one here), right to left, run-length encoded,
        // through a colour map of 24-bit entries.
        {"mapped-rle.tga",
         Tga(9, 8, 0x10, 2, 1, std::string("\x81\x01", 2),
             std::string("\x00\x00\x00\x30\x20\x10", 6), 24),
         {16, 32, 48, 255, 16, 32, 48, 255}},
        {"bgra32-rle.tga",
         Tga(10, 32, kTopDown | 8, 2, 1, std::string("\x01\x01\x02\x03\x80\x04\x05\x06\xff", 9)),
         {3, 2, 1, 128, 6, 5, 4, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        ASSERT_TRUE(Load(path));
        EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_TGA));
        DecodedImage got = KitRgba(image);
        ASSERT_EQ(got.width, 2);
        ASSERT_EQ(got.height, 1);
        EXPECT_EQ(std::vector<std::uint8_t>(got.samples.begin(), got.samples.end()), c.rgba);
    }
    // Cut short, a file is refused.
    std::string cut = Tga(2, 24, kTopDown, 2, 2, "\x01\x02\x03");
    ASSERT_TRUE(WriteFile(dir.file("cut.tga"), cut));
    EXPECT_FALSE(Load(dir.file("cut.tga")));
}

TEST_F(SourcesTest, TgaWrittenByTheKitIsTopUpForOtherPrograms) {
    ASSERT_TRUE(Load(Make({"-size", "2x2", "xc:red", "xc:blue", "-append"}, "src.png")));
    std::string out = dir.file("out.tga");
    ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), CXIMAGE_FORMAT_TGA));
    bool ok = false;
    std::string rgb = RunTool(
        "ffmpeg", {"-v", "quiet", "-i", out, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rgb.size(), 2u * 4 * 3);
    EXPECT_EQ(rgb.substr(0, 3), std::string("\xff\x00\x00", 3));  // red on top
}

TEST_F(SourcesTest, PhotosAreTurnedAsTheCameraRecordedAndSavedWithoutTheTag) {
    // An asymmetric picture: ImageMagick's -auto-orient of the same file is
    // how it must look.
    std::string jpeg =
        Make({"-size", "6x4", "xc:white", "-fill", "red", "-draw", "point 0,0", "-fill", "blue",
              "-draw", "rectangle 4,0 5,3", "-quality", "100", "-sampling-factor", "1x1"},
             "src.jpg");
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        std::string jpg = dir.file("o" + std::to_string(orientation) + ".jpg");
        ASSERT_TRUE(WriteFile(jpg, WithExifOrientation(ReadFile(jpeg), orientation)));
        static const char* const kNames[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                                             "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
        std::string tif = Make({jpeg, "-orient", kNames[orientation - 1]},
                               "o" + std::to_string(orientation) + ".tif");
        for (const std::string& path : {jpg, tif}) {
            SCOPED_TRACE(path);
            std::string upright = dir.file("upright.png");
            ASSERT_TRUE(RunConvert({path, "-auto-orient", upright}));
            ASSERT_TRUE(Load(path));
            EXPECT_LE(MeanAbsDiff(KitRgba(image), DecodeRgba(upright)), 1.0);
            // What the kit writes carries no orientation that would turn it
            // a second time.
            for (auto [name, format] :
                 {std::pair{"out.jpg", CXIMAGE_FORMAT_JPG}, {"out.tif", CXIMAGE_FORMAT_TIF}}) {
                std::string out = dir.file(name);
                ASSERT_TRUE(image.Save(win::FromUtf8(out).c_str(), format));
                std::string tag = Identify(out, "%[orientation]");
                EXPECT_TRUE(tag == "Undefined" || tag == "TopLeft") << name << " " << tag;
            }
        }
    }
}

TEST_F(SourcesTest, TiffNamingACameraMakerIsAPlainTiffAndARawStaysRaw) {
    // LibRaw takes this greyscale TIFF for a Kodak raw and develops it
    // near white; libtiff reads it as it is.
    std::string grey = dir.file("grey.tif");
    ASSERT_TRUE(
        WriteFile(grey, MakeGreyTiff(64, 48, {{271, 2, {}, "Kodak"}, {272, 2, {}, "DC50"}})));
    ASSERT_TRUE(Load(grey));
    EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_TIF));
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_LE(MeanAbsDiff(KitRgba(image), DecodeRgba(grey)), 0.5);
    std::string dng = dir.file("raw.dng");
    ASSERT_TRUE(WriteFile(dng, MakeDng(40, 30)));
    ASSERT_TRUE(Load(dng));
    EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_RAW));
}

TEST_F(SourcesTest, BigTiffPsdAndCursorsLoad) {
    const std::vector<std::string> photo = {"-size", "37x23", "-seed", "5", "plasma:"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = photo;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    std::string icon = Make(photo, "a.ico");
    std::string cursor = ReadFile(icon);
    cursor[2] = 2;  // an icon file of type 2 is a cursor
    ASSERT_TRUE(WriteFile(dir.file("a.cur"), cursor));
    struct Case {
        std::string path;
        DWORD format;
        double tolerance;
    };
    std::vector<std::string> bigTiff = with({"-define", "tiff:endian=msb"});
    bigTiff.push_back("TIFF64:" + dir.file("big.tif"));
    ASSERT_TRUE(RunConvert(bigTiff));
    const Case cases[] = {
        {dir.file("big.tif"), CXIMAGE_FORMAT_TIF, 0.5},
        {Make(photo, "rgb.psd"), CXIMAGE_FORMAT_PSD, 0.5},
        {Make(with({"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel"}),
              "alpha.psd"),
         CXIMAGE_FORMAT_PSD, 0.5},
        {Make(with({"-colorspace", "CMYK"}), "cmyk.psd"), CXIMAGE_FORMAT_PSD, 2.0},
        {dir.file("a.cur"), CXIMAGE_FORMAT_ICO, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Load(c.path));
        EXPECT_EQ(image.GetType(), c.format);
        EXPECT_LE(MeanAbsDiff(KitRgba(image), DecodeRgba(c.path)), c.tolerance);
    }
}

// An 8 x 2 TIFF of 12-bit grey samples (a ramp from 0 to 4095 along each
// row) with the extra tags given, its strip cut by `missing` bytes.
std::string Grey12Tiff(const std::vector<TiffTag>& extra, std::size_t missing = 0) {
    std::string row;
    for (std::uint32_t x = 0; x < 8; x += 2) {
        std::uint32_t a = x * 585, b = (x + 1) * 585;  // two samples in three bytes
        row += static_cast<char>(a >> 4);
        row += static_cast<char>((a & 15) << 4 | b >> 8);
        row += static_cast<char>(b & 0xFF);
    }
    std::string pixels = row + row;
    std::vector<TiffTag> tags = {
        {256, 4, {8}, ""},
        {257, 4, {2}, ""},
        {258, 3, {12}, ""},
        {259, 3, {1}, ""},
        {262, 3, {1}, ""},
        {273, 4, {0}, ""},
        {277, 3, {1}, ""},
        {278, 4, {2}, ""},
        {279, 4, {static_cast<std::uint32_t>(pixels.size())}, ""},
    };
    tags.insert(tags.end(), extra.begin(), extra.end());
    return MakeTiff(tags, pixels.substr(0, pixels.size() - missing));
}

TEST_F(SourcesTest, TiffOfEverySampleSizeLoads) {
    // Sample sizes and layouts that libtiff's RGBA interface refuses.
    auto photo = [](std::vector<std::string> extra) {
        std::vector<std::string> all = {"-size", "37x23", "-seed", "5", "plasma:"};
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int bpp;
    };
    const Case cases[] = {
        {"grey6.tif", {"-colorspace", "Gray", "-depth", "6"}, 8},
        {"grey12.tif", {"-colorspace", "Gray", "-depth", "12"}, 8},
        {"grey32.tif", {"-colorspace", "Gray", "-depth", "32"}, 8},
        {"rgb2.tif", {"-depth", "2"}, 24},
        {"rgb10.tif", {"-depth", "10", "-compress", "zip"}, 24},
        {"rgb14-planar.tif", {"-depth", "14", "-interlace", "Plane"}, 24},
        {"rgb32.tif", {"-depth", "32"}, 24},
        {"rgba12.tif",
         {"-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel", "-depth", "12"},
         32},
        {"cmyk16.tif", {"-colorspace", "CMYK", "-depth", "16"}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Make(photo(c.args), c.name);
        ASSERT_TRUE(Load(path));
        EXPECT_EQ(image.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_TIF));
        EXPECT_EQ(image.GetBpp(), c.bpp);
        EXPECT_LE(MeanAbsDiff(KitRgba(image), DecodeRgba(path)), 1.0);
    }
    // Turned as the file says, like every TIFF.
    std::string turned = Make(photo({"-depth", "12", "-orient", "RightTop"}), "turned12.tif");
    std::string upright = dir.file("upright.png");
    ASSERT_TRUE(RunConvert({turned, "-auto-orient", upright}));
    ASSERT_TRUE(Load(turned));
    EXPECT_LE(MeanAbsDiff(KitRgba(image), DecodeRgba(upright)), 1.0);
    // A private tag is no damage; a cut strip is.
    ASSERT_TRUE(WriteFile(dir.file("private.tif"), Grey12Tiff({{65000, 4, {7}, ""}})));
    ASSERT_TRUE(Load(dir.file("private.tif")));
    ASSERT_EQ(image.GetBpp(), 8);
    EXPECT_EQ(image.GetPixels().Row(1)[7], 255);
    EXPECT_EQ(image.GetPixels().Row(1)[1], 36);
    ASSERT_TRUE(WriteFile(dir.file("cut.tif"), Grey12Tiff({}, 5)));
    EXPECT_FALSE(Load(dir.file("cut.tif")));
}

TEST_F(SourcesTest, IconSizeIsTheBitmapsOwnWhereTheDirectoryClaimsMore) {
    // A bitmap's header counts its mask's rows too.
    std::string icon = ReadFile(Make({"-size", "16x16", "-seed", "3", "plasma:"}, "a.ico"));
    const std::size_t bitmap = static_cast<unsigned char>(icon[18]);
    ASSERT_EQ(icon.substr(bitmap, 4), std::string("\x28\0\0\0", 4));
    struct Case {
        const char* name;
        std::uint8_t listedWidth, listedHeight;
        std::uint8_t bitmapWidth, bitmapHeight;
        DWORD width, height;
    };
    const Case cases[] = {
        {"listed-16x32.ico", 16, 32, 16, 32, 16, 16},  // as Pillow's hopper_unexpected.ico
        {"bitmap-32x32.ico", 16, 16, 32, 64, 16, 16},
        {"bitmap-8x8.ico", 16, 16, 8, 16, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = icon;
        bytes[6] = static_cast<char>(c.listedWidth);
        bytes[7] = static_cast<char>(c.listedHeight);
        bytes[bitmap + 4] = static_cast<char>(c.bitmapWidth);
        bytes[bitmap + 8] = static_cast<char>(c.bitmapHeight);
        std::string path = dir.file(c.name);
        ASSERT_TRUE(WriteFile(path, bytes));
        ASSERT_EQ(Identify(path, "%w %h"),
                  std::to_string(c.width) + " " + std::to_string(c.height));
        DWORD width = 0, height = 0;
        ASSERT_TRUE(CxImage::ReadSize(win::FromUtf8(path).c_str(), width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        ASSERT_TRUE(Load(path));
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
    }
}

// An 8 x 8 JPEG 2000 file of one colour, written by OpenJPEG in the given
// form (a JP2 file or a bare code stream) with the colour space (and the
// colr box it implies) given: one sample value and one subsampling factor
// per component. The component at alphaAt (if any) is marked as alpha,
// which gives a JP2 file a channel definition box.
bool WriteSolidJp2(const std::string& path, OPJ_COLOR_SPACE space,
                   const std::vector<std::pair<int, unsigned>>& components,
                   OPJ_CODEC_FORMAT format = OPJ_CODEC_JP2, int alphaAt = -1) {
    constexpr unsigned kSide = 8;
    std::vector<opj_image_cmptparm_t> parts(components.size());
    for (std::size_t c = 0; c < parts.size(); ++c) {
        unsigned factor = components[c].second;
        parts[c].dx = parts[c].dy = factor;
        parts[c].w = parts[c].h = kSide / factor;
        parts[c].prec = 8;
    }
    opj_image_t* image =
        opj_image_create(static_cast<OPJ_UINT32>(parts.size()), parts.data(), space);
    if (!image) return false;
    image->x1 = image->y1 = kSide;
    for (std::size_t c = 0; c < parts.size(); ++c)
        for (unsigned i = 0; i < parts[c].w * parts[c].h; ++i)
            image->comps[c].data[i] = components[c].first;
    if (alphaAt >= 0) image->comps[alphaAt].alpha = 1;
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    params.numresolution = 2;
    opj_codec_t* codec = opj_create_compress(format);
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    bool ok = codec && stream && opj_setup_encoder(codec, &params, image) &&
              opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
              opj_end_compress(codec, stream);
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok;
}

// Rewrites the entries of a JP2 file's channel definition box (channel,
// type, association), keeping their count: OpenJPEG writes at most one
// alpha channel for the whole picture.
bool RewriteChannelDefinitions(const std::string& path,
                               const std::vector<std::array<std::uint16_t, 3>>& entries) {
    std::string bytes = ReadFile(path);
    std::size_t at = bytes.find("cdef");
    if (at == std::string::npos || at + 6 + 6 * entries.size() > bytes.size()) return false;
    std::size_t count =
        static_cast<unsigned char>(bytes[at + 4]) << 8 | static_cast<unsigned char>(bytes[at + 5]);
    if (count != entries.size()) return false;
    at += 6;
    for (const auto& entry : entries)
        for (std::uint16_t v : entry) {
            bytes[at++] = static_cast<char>(v >> 8);
            bytes[at++] = static_cast<char>(v & 0xFF);
        }
    return WriteFile(path, bytes);
}

TEST_F(SourcesTest, Jpeg2000ColourSpacesBecomeRgb) {
    struct Case {
        const char* name;
        OPJ_COLOR_SPACE space;
        std::vector<std::pair<int, unsigned>> components;
        std::uint8_t r, g, b;
    };
    const Case cases[] = {
        {"red-ycc.jp2", OPJ_CLRSPC_SYCC, {{76, 1}, {85, 1}, {255, 1}}, 254, 0, 0},
        // Chroma at half resolution, as cameras store it.
        {"blue-ycc-420.jp2", OPJ_CLRSPC_SYCC, {{29, 1}, {255, 2}, {107, 2}}, 0, 0, 254},
        {"green-ycc.jp2", OPJ_CLRSPC_SYCC, {{150, 1}, {44, 1}, {21, 1}}, 0, 255, 1},
        {"rgb.jp2", OPJ_CLRSPC_SRGB, {{10, 1}, {20, 1}, {30, 1}}, 10, 20, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.name);
        ASSERT_TRUE(WriteSolidJp2(path, c.space, c.components));
        ASSERT_TRUE(Load(path));
        ASSERT_EQ(image.GetBpp(), 24);
        const std::uint8_t* p = image.GetPixels().Row(5) + 3 * 3;
        EXPECT_NEAR(p[0], c.r, 3);
        EXPECT_NEAR(p[1], c.g, 3);
        EXPECT_NEAR(p[2], c.b, 3);
    }
}

TEST_F(SourcesTest, Jpeg2000WithMoreThanFourComponentsLoadsAsImageMagickReadsIt) {
    // Per-channel alpha: the colours stored blue first and one opacity
    // channel for each colour, which the channel definitions put in order.
    std::string perChannel = dir.file("per-channel-alpha.jp2");
    ASSERT_TRUE(WriteSolidJp2(perChannel, OPJ_CLRSPC_SRGB,
                              {{30, 1}, {20, 1}, {10, 1}, {128, 1}, {128, 1}, {128, 1}},
                              OPJ_CODEC_JP2, 3));
    constexpr std::uint16_t kColour = 0, kOpacity = 1;
    ASSERT_TRUE(RewriteChannelDefinitions(perChannel, {{0, kColour, 3},
                                                       {1, kColour, 2},
                                                       {2, kColour, 1},
                                                       {3, kOpacity, 3},
                                                       {4, kOpacity, 2},
                                                       {5, kOpacity, 1}}));
    // A code stream of 257 components, more than fit in a byte.
    std::vector<std::pair<int, unsigned>> many;
    for (int c = 0; c < 257; ++c) many.push_back({(c * 37 + 10) % 256, 1});
    std::string manyPath = dir.file("257-components.j2k");
    ASSERT_TRUE(WriteSolidJp2(manyPath, OPJ_CLRSPC_UNKNOWN, many, OPJ_CODEC_J2K));
    struct Case {
        std::string path;
        std::vector<std::uint8_t> rgba;
    };
    const Case cases[] = {
        {perChannel, {10, 20, 30, 128}},
        {manyPath, {10, 47, 84, 121}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Load(c.path));
        DecodedImage kit = KitRgba(image);
        ASSERT_EQ(kit.width, 8);
        EXPECT_EQ(std::vector<std::uint8_t>(kit.samples.begin(), kit.samples.begin() + 4), c.rgba);
        EXPECT_LE(MeanAbsDiff(kit, DecodeRgba(c.path)), 0.5);
    }
}

}  // namespace
