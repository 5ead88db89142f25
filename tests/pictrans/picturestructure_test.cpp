// The structural read of the tool's outputs, on files that ImageMagick
// writes here in the variants that the routes produce, on every shorter
// piece of them, and on damaged and made-up bytes.
#include "pictrans/picturestructure.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/magickcli.h"
#include "support/scratchdir.h"

namespace {

// The first size bytes (all of them by default).
PictureStructure Read(const std::string& bytes, size_t size = std::string::npos) {
    return ReadPictureStructure(reinterpret_cast<const unsigned char*>(bytes.data()),
                                std::min(size, bytes.size()));
}

class PictureStructureTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.file("source.png");
        ASSERT_TRUE(RunConvert({"-size", "13x9", "-seed", "2", "plasma:", "-alpha", "set",
                                "-channel", "A", "-fx", "i/w", "+channel", source}));
    }
    // The source written by convert with the options, to a name that may
    // carry a coder prefix ("BMP2:old.bmp").
    std::string Written(const std::string& target, std::vector<std::string> options) {
        const size_t colon = target.find(':');
        const std::string name = target.substr(colon + 1);
        options.insert(options.begin(), source);
        options.push_back(target.substr(0, colon + 1) + dir.file(name));
        EXPECT_TRUE(RunConvert(options)) << target;
        return ReadFile(dir.file(name));
    }
    ScratchDir dir;
    std::string source;
};

// Everything these write is whole, and no piece of it that stops short is:
// once its signature is there, it is broken.
TEST_F(PictureStructureTest, WholeOutputsPassAndEveryShorterPieceFails) {
    const struct {
        std::string target;
        std::vector<std::string> options;
    } cases[] = {
        {"a.jpg", {}},
        {"progressive.jpg", {"-interlace", "JPEG"}},
        {"grey.jpg", {"-colorspace", "Gray"}},
        {"cmyk.jpg", {"-colorspace", "CMYK"}},
        {"restarts.jpg", {"-define", "jpeg:restart-interval=1"}},
        {"a.png", {}},
        {"deep.png", {"-depth", "16"}},
        {"interlaced.png", {"-interlace", "PNG"}},
        // Palette pictures without dithering, which takes ImageMagick half a
        // second or more here even for a few pixels.
        {"frames.gif",
         {"(", "+clone", "-negate", ")", "(", "+clone", "-flip", ")", "+dither", "-colors", "255",
          "-interlace", "GIF"}},
        {"a.bmp", {}},
        {"rgb.bmp", {"-alpha", "off"}},
        {"mono.bmp", {"-alpha", "off", "+dither", "-colors", "2"}},
        {"BMP2:old.bmp", {"-alpha", "off"}},
        {"rle.bmp", {"-alpha", "off", "+dither", "-colors", "16", "-compress", "RLE"}},
        {"a.tif", {}},
        {"lzw.tif", {"-compress", "lzw"}},
        {"zip16.tif", {"-depth", "16", "-compress", "zip"}},
        {"jpeg.tif", {"-alpha", "off", "-compress", "jpeg"}},
        {"tiled.tif", {"-define", "tiff:tile-geometry=16x16"}},
        {"motorola.tif", {"-endian", "MSB"}},
        {"pages.tif", {"(", "+clone", "-negate", ")", "(", "+clone", "-flip", ")"}},
    };
    // Past the longest signature read (a BMP's "BM" and header size).
    constexpr size_t kSignature = 18;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string bytes = Written(c.target, c.options);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(Read(bytes), PictureStructure::Whole);
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            const PictureStructure piece = Read(bytes, cut);
            ASSERT_TRUE(piece == PictureStructure::Broken ||
                        (cut < kSignature && piece == PictureStructure::NotRead))
                << cut;
        }
    }
}

std::string Patched(std::string bytes, size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

// A little-endian TIFF of one page whose directory names itself as the next.
std::string LoopedTiff(const std::string& tif) {
    auto u = [&](size_t at, int bytes) {
        size_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(tif[at + i]);
        return v;
    };
    const size_t first = u(4, 4);
    return Patched(tif, first + 2 + 12 * u(first, 2), tif.substr(4, 4));
}

// Damage that keeps the length, and declarations far beyond the data:
// Broken, without reading past the end.
TEST_F(PictureStructureTest, DamagedBytesFail) {
    const std::string png = Written("d.png", {}),
                      gif = Written("d.gif", {"+dither", "-colors", "255"}),
                      bmp = Written("d.bmp", {"-alpha", "off"}), tif = Written("d.tif", {});
    const size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const std::string le32max("\xff\xff\xff\x7f", 4);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a scan before any frame", std::string("\xff\xd8\xff\xda\x00\x02\xff\xd9", 8)},
        {"only the start and the end", std::string("\xff\xd8\xff\xd9", 4)},
        {"a PNG pixel byte changed", Patched(png, idat + 6, "\x55")},
        {"a PNG chunk longer than the file", Patched(png, idat - 4, "\x7f\xff\xff\xf0")},
        {"a GIF block of no kind", Patched(gif, gif.size() - 1, "\x42")},
        {"a GIF without a frame", gif.substr(0, 13) + ";"},
        {"a BMP wider than its data", Patched(bmp, 18, le32max)},
        {"a BMP of the highest height", Patched(bmp, 22, std::string("\0\0\0\x80", 4))},
        {"a BMP whose pixels begin past the end", Patched(bmp, 10, le32max)},
        {"a TIFF directory past the end", Patched(tif, 4, le32max)},
        // Its first directory again in place of the next one: a chain that
        // would never end.
        {"a TIFF chain in a loop", LoopedTiff(tif)},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.bytes), PictureStructure::Broken) << c.what;
}

std::string Zeros(size_t count) { return std::string(count, '\0'); }

// The PNG with its header's bytes at (counted from the start of the data)
// replaced, and the header's CRC made to match again.
std::string PngWithHeader(const std::string& png, size_t at, const std::string& with) {
    constexpr size_t kType = 12, kData = 16, kCrc = 29;
    std::string bytes = Patched(png, kData + at, with);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + kType), 17);
    const std::string be = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16),
                            static_cast<char>(crc >> 8), static_cast<char>(crc)};
    return Patched(bytes, kCrc, be);
}

// Where the first frame's image descriptor of a GIF begins, after the
// separator.
size_t FirstGifFrame(const std::string& gif) {
    auto u8 = [&](size_t at) { return static_cast<unsigned char>(gif[at]); };
    size_t at = 13 + ((u8(10) & 0x80) ? size_t{3} << ((u8(10) & 7) + 1) : 0);
    while (u8(at) == 0x21) {
        at += 2;
        while (u8(at) != 0) at += 1 + u8(at);
        ++at;
    }
    EXPECT_EQ(u8(at), 0x2C);
    return at + 1;
}

// Where the value of a little-endian TIFF's first directory's entry for the
// tag lies.
size_t TiffValue(const std::string& tif, unsigned tag) {
    auto u = [&](size_t at, int bytes) {
        size_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(tif[at + i]);
        return v;
    };
    const size_t first = u(4, 4);
    for (size_t i = 0; i < u(first, 2); ++i)
        if (u(first + 2 + 12 * i, 2) == tag) return first + 2 + 12 * i + 8;
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}

// A picture without pixels is no output, however whole its blocks are: a
// failing tool leaves a GIF of 0 x 0 with a frame of 0 x 0.
TEST_F(PictureStructureTest, PicturesOfNoWidthOrHeightFail) {
    const std::string jpg = Written("z.jpg", {}), png = Written("z.png", {}),
                      gif = Written("z.gif", {"+dither", "-colors", "255"}),
                      bmp = Written("z.bmp", {"-alpha", "off"}),
                      tif = Written("z.tif", {"-endian", "LSB"});
    const size_t frame = jpg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    const size_t gifFrame = FirstGifFrame(gif);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a JPEG frame of no height", Patched(jpg, frame + 5, Zeros(2))},
        {"a JPEG frame of no width", Patched(jpg, frame + 7, Zeros(2))},
        {"a PNG of no width", PngWithHeader(png, 0, Zeros(4))},
        {"a PNG of no height", PngWithHeader(png, 4, Zeros(4))},
        {"a GIF screen of no width", Patched(gif, 6, Zeros(2))},
        {"a GIF screen of no height", Patched(gif, 8, Zeros(2))},
        {"a GIF screen of no size", Patched(gif, 6, Zeros(4))},
        {"a GIF frame of no width", Patched(gif, gifFrame + 4, Zeros(2))},
        {"a GIF frame of no height", Patched(gif, gifFrame + 6, Zeros(2))},
        {"a BMP of no width", Patched(bmp, 18, Zeros(4))},
        {"a BMP of no height", Patched(bmp, 22, Zeros(4))},
        {"a TIFF of no width", Patched(tif, TiffValue(tif, 256), Zeros(4))},
        {"a TIFF of no length", Patched(tif, TiffValue(tif, 257), Zeros(4))},
    };
    for (const std::string& whole : {jpg, png, gif, bmp, tif})
        ASSERT_EQ(Read(whole), PictureStructure::Whole);
    for (const auto& c : cases) EXPECT_EQ(Read(c.bytes), PictureStructure::Broken) << c.what;
}

// What is not read here is said so, for a decoder to decide.
TEST_F(PictureStructureTest, FormatsAndVariantsNotReadHereAreSaidSo) {
    EXPECT_EQ(Read("convert: no images defined"), PictureStructure::NotRead);
    EXPECT_EQ(Read(Written("n.ico", {})), PictureStructure::NotRead);
    EXPECT_EQ(Read(Written("TIFF64:big.tif", {})), PictureStructure::NotRead);
    // A BMP that holds a JPEG stream.
    const std::string bmp = Written("n.bmp", {"-alpha", "off"});
    EXPECT_EQ(Read(Patched(bmp, 30, std::string("\4\0\0\0", 4))), PictureStructure::NotRead);

    EXPECT_EQ(ReadPictureFileStructure(dir.file("n.bmp")), PictureStructure::Whole);
    EXPECT_EQ(ReadPictureFileStructure(dir.file("missing.png")), PictureStructure::Broken);
    EXPECT_EQ(ReadPictureFileStructure(dir.path()), PictureStructure::Broken);
    ASSERT_TRUE(WriteFile(dir.file("empty.png"), ""));
    EXPECT_EQ(ReadPictureFileStructure(dir.file("empty.png")), PictureStructure::Broken);
}

}  // namespace
