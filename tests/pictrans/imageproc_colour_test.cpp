// The batch's colour mode and JPEG quality on every route: the sources that
// the tool converts as well as those that the kit converts, against the real
// tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdftools.h"
#include "pictrans/imageproc.h"
#include "support/capture.h"
#include "support/heicfixture.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "support/tifffixture.h"
#include "win/text.h"

namespace {

namespace fs = std::filesystem;

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

constexpr int kPatch = 16;

// A row of 16 x 16 patches whose grey shows the weights and the level of the
// kit's black and white (luma of ITU-R 601, white from 128 up, transparent
// parts laid on white first), each with the tone it must take there. Green
// of 200 is 117 in that grey, 143 in the one of ITU-R 709.
struct Patch {
    const char* colour;
    bool white;
};
const Patch kPatches[] = {
    {"red", false},
    {"rgb(0,200,0)", false},
    {"blue", false},
    {"yellow", true},
    {"rgb(127,127,127)", false},
    {"rgb(128,128,128)", true},
    {"rgb(255,128,0)", true},
    // Transparent ones last: the grey keeps them, so only black and white
    // is the same everywhere. Black at 60 % opacity is 102 on white, black;
    // laid on white in linear light it would come out white.
    {"none", true},
    {"rgba(0,0,0,0.25)", true},
    {"rgba(0,0,0,0.6)", false},
};
constexpr int kOpaquePatches = 7;
constexpr int kWidth = kPatch * static_cast<int>(std::size(kPatches));

std::vector<std::string> PatchesPicture() {
    std::vector<std::string> args = {"-size", std::to_string(kWidth) + "x" + std::to_string(kPatch),
                                     "xc:none"};
    int x = 0;
    for (const Patch& p : kPatches) {
        args.insert(args.end(),
                    {"-fill", p.colour, "-draw",
                     "rectangle " + std::to_string(x) + ",0 " + std::to_string(x + kPatch - 1) +
                         "," + std::to_string(kPatch - 1)});
        x += kPatch;
    }
    return args;
}

// How far a picture is from grey, and from black and white.
struct Tones {
    // The largest difference between the channels of a pixel.
    int spread = 0;
    // The share of pixels farther than near from both black and white.
    double between = 0;
};

Tones Measure(const DecodedImage& image, int near) {
    Tones tones;
    size_t far = 0, pixels = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x, ++pixels) {
            const unsigned char* p = image.At(x, y);
            tones.spread = std::max({tones.spread, std::abs(p[0] - p[1]), std::abs(p[1] - p[2])});
            if (std::min<int>(p[0], 255 - p[0]) > near) ++far;
        }
    tones.between = pixels ? static_cast<double>(far) / static_cast<double>(pixels) : 1.0;
    return tones;
}

class ColourAndQuality : public ::testing::Test {
protected:
    void SetUp() override {
        picture = dir.file("picture.png");
        std::vector<std::string> args = PatchesPicture();
        args.push_back(picture);
        ASSERT_TRUE(RunConvert(args));
    }

    // The picture as a file of the extension (raw files are a camera's
    // gradient, a LIVP package holds the picture as HEIC).
    std::string Source(const std::string& ext) {
        const std::string path = dir.file("source." + ext);
        if (fs::exists(path)) return path;
        if (ext == "cr2" || ext == "raf") {
            EXPECT_TRUE(WriteFile(path, MakeDng(32, 24)));
        } else if (ext == "livp") {
            EXPECT_TRUE(RunToolSucceeds("zip", {"-j", "-q", path, Source("heic")}));
        } else {
            // convert picks the writer by the name: a plain name, renamed.
            const std::string made = dir.file("made." + ext);
            EXPECT_TRUE(RunConvert({picture, made})) << ext;
            fs::rename(made, path);
        }
        return path;
    }

    // dst, or its first page file when the source held several images.
    std::string Written(const std::string& dst) {
        if (fs::exists(dst)) return dst;
        const fs::path p(dst);
        return (p.parent_path() / (p.stem().string() + "-0" + p.extension().string())).string();
    }

    DecodedImage Decoded(const std::string& dst) {
        const std::string out = Written(dst);
        return out.ends_with(".pdf") ? FirstPdfImage(out) : DecodeRgb(out);
    }

    ScratchDir dir;
    std::string picture;
    ImageProc proc;
};

// The tool converts these sources whatever the target; grey and black and
// white reach them as they reach the kit's.
TEST_F(ColourAndQuality, GreyAndBlackAndWhiteOutputsOfToolSourcesHaveNoColour) {
    const struct {
        const char* source;
        std::vector<const char*> targets;
    } rows[] = {
        {"png", {"jpg", "png", "pdf", "gif"}},
        {"tif", {"jpg", "png", "pdf"}},
        {"psd", {"jpg", "png", "pdf"}},
        {"heic", {"jpg", "png", "pdf"}},
        {"cr2", {"jpg", "png"}},
        {"livp", {"png"}},
    };
    for (ColorMode mode : {ColorMode::Gray, ColorMode::BlackWhite}) {
        proc.SetColorMode(static_cast<int>(mode));
        const bool twoLevels = mode == ColorMode::BlackWhite;
        for (const auto& row : rows) {
            for (const char* target : row.targets) {
                const std::string name =
                    std::string(row.source) + (twoLevels ? " bw." : " grey.") + target;
                SCOPED_TRACE(name);
                const std::string dst = dir.file(name);
                ASSERT_EQ(proc.ConvertImage(W(Source(row.source)), W(dst)), 0);
                const DecodedImage image = Decoded(dst);
                ASSERT_FALSE(image.Empty());
                // Lossless targets hold two levels exactly; a JPEG (also
                // the PDF's page) may blur them a little.
                const bool lossless = std::string(target) == "png" || std::string(target) == "gif";
                const Tones tones = Measure(image, lossless ? 0 : 40);
                EXPECT_LE(tones.spread, 2);
                if (twoLevels) {
                    EXPECT_LE(tones.between, lossless ? 0.0 : 0.02);
                }
            }
        }
    }
}

// The tool's grey and black and white are the kit's, to the level and the
// weights: the kit converts the same picture from a BMP.
TEST_F(ColourAndQuality, ToolSourcesTurnGreyAndBlackAndWhiteAsTheKitDoes) {
    const std::string bmp = Source("bmp");
    const struct {
        const char *source, *target;
    } rows[] = {{"png", "png"}, {"png", "gif"}, {"tif", "png"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.source) + " to " + row.target);
        const std::string tool = dir.file(std::string("tool.") + row.target);
        const std::string kit = dir.file(std::string("kit.") + row.target);

        proc.SetColorMode(static_cast<int>(ColorMode::BlackWhite));
        ASSERT_EQ(proc.ConvertImage(W(Source(row.source)), W(tool)), 0);
        ASSERT_EQ(proc.ConvertImage(W(bmp), W(kit)), 0);
        const DecodedImage toolBw = DecodeRgb(tool), kitBw = DecodeRgb(kit);
        ASSERT_EQ(toolBw.width, kWidth);
        EXPECT_EQ(MeanAbsDiff(toolBw, kitBw), 0.0);
        for (int i = 0; i < static_cast<int>(std::size(kPatches)); ++i)
            EXPECT_EQ(toolBw.At(i * kPatch + kPatch / 2, kPatch / 2)[0],
                      kPatches[i].white ? 255 : 0)
                << kPatches[i].colour;

        proc.SetColorMode(static_cast<int>(ColorMode::Gray));
        ASSERT_EQ(proc.ConvertImage(W(Source(row.source)), W(tool)), 0);
        ASSERT_EQ(proc.ConvertImage(W(bmp), W(kit)), 0);
        const DecodedImage toolGrey = DecodeRgb(tool), kitGrey = DecodeRgb(kit);
        ASSERT_EQ(toolGrey.width, kWidth);
        ASSERT_EQ(kitGrey.width, kWidth);
        for (int i = 0; i < kOpaquePatches; ++i) {
            const int x = i * kPatch + kPatch / 2, y = kPatch / 2;
            EXPECT_NEAR(toolGrey.At(x, y)[0], kitGrey.At(x, y)[0], 1) << kPatches[i].colour;
        }
    }
}

// Sources that the tool decodes outside sRGB: CMYK, CIELab and YCbCr TIFFs,
// a CMYK PSD of several pictures, HEICs (which ImageMagick decodes as
// YCbCr), each of the patches red, green, blue and white. Their grey and
// black and white are those of the picture in sRGB, as the kit gives them
// for the same colours, on every target and every page.
class ColourSpaces : public ColourAndQuality {
protected:
    static constexpr const char* kColours[] = {"red", "rgb(0,200,0)", "blue", "white"};
    static constexpr int kColourCount = static_cast<int>(std::size(kColours));

    void SetUp() override {
        ColourAndQuality::SetUp();
        patches = dir.file("patches.png");
        std::vector<std::string> args = {
            "-size", std::to_string(kPatch * kColourCount) + "x" + std::to_string(kPatch),
            "xc:none"};
        for (int i = 0; i < kColourCount; ++i)
            args.insert(args.end(), {"-fill", kColours[i], "-draw",
                                     "rectangle " + std::to_string(i * kPatch) + ",0 " +
                                         std::to_string(i * kPatch + kPatch - 1) + "," +
                                         std::to_string(kPatch - 1)});
        args.push_back(patches);
        ASSERT_TRUE(RunConvert(args));
    }

    // The patches as name, made by convert with the arguments after the
    // picture (a plain name, renamed: convert reads a name as a pattern).
    std::string Made(const std::string& name, std::vector<std::string> after, int copies = 1) {
        std::vector<std::string> args(static_cast<size_t>(copies), patches);
        args.insert(args.end(), after.begin(), after.end());
        const std::string made = dir.file("made" + name.substr(name.rfind('.')));
        args.push_back(made);
        EXPECT_TRUE(RunConvert(args)) << name;
        fs::rename(made, dir.file(name));
        return dir.file(name);
    }

    // The grey of each patch as the kit makes it of the same colours.
    std::vector<int> KitGrey() {
        const std::string bmp = Made("patches.bmp", {});
        const std::string kit = dir.file("kit grey.bmp");
        proc.SetColorMode(static_cast<int>(ColorMode::Gray));
        EXPECT_EQ(proc.ConvertImage(W(bmp), W(kit)), 0);
        return PatchTones(kit);
    }

    static std::vector<int> PatchTones(const std::string& path) {
        const DecodedImage image = path.ends_with(".pdf") ? FirstPdfImage(path) : DecodeRgb(path);
        std::vector<int> tones;
        if (image.width != kPatch * kColourCount) return tones;
        for (int i = 0; i < kColourCount; ++i) {
            const unsigned char* p = image.At(i * kPatch + kPatch / 2, kPatch / 2);
            if (p[0] != p[1] || p[1] != p[2]) return {};  // not grey
            tones.push_back(p[0]);
        }
        return tones;
    }

    std::string patches;
};

TEST_F(ColourSpaces, GreyAndBlackAndWhiteAreThoseOfThePictureInSrgb) {
    const std::vector<int> kit = KitGrey();
    ASSERT_EQ(kit, (std::vector<int>{76, 117, 29, 255}));
    const std::string heic = dir.file("libheif.heic");
    ASSERT_TRUE(WriteTurnedHeic(patches, heic, 1));
    // near: how far the source's own samples may put a grey off (8-bit Lab
    // and a HEIC's coding are not exact).
    const struct {
        std::string source;
        int pages;
        int near;
    } sources[] = {
        {Made("cmyk.tif", {"-colorspace", "CMYK"}), 1, 1},
        {Made("cmyk.psd", {"-colorspace", "CMYK"}, 2), 2, 1},
        {Made("lab.tif", {"-colorspace", "Lab"}), 1, 2},
        {Made("ycbcr.tif", {"-colorspace", "YCbCr"}), 1, 1},
        {Made("magick.heic", {}), 1, 3},
        {heic, 1, 3},
    };
    ASSERT_EQ(Identify(sources[0].source, "%[colorspace]"), "CMYK");
    ASSERT_EQ(Identify(sources[1].source, "%[colorspace]"), "CMYK");
    ASSERT_EQ(Identify(sources[2].source, "%[colorspace]"), "CIELab");
    ASSERT_EQ(Identify(sources[3].source, "%[colorspace]"), "YCbCr");
    ASSERT_EQ(Identify(sources[4].source, "%[colorspace]"), "YCbCr");
    int n = 0;
    for (ColorMode mode : {ColorMode::Gray, ColorMode::BlackWhite}) {
        proc.SetColorMode(static_cast<int>(mode));
        for (const auto& [source, pages, near] : sources) {
            for (const char* target : {"jpg", "jpeg", "png", "gif", "bmp", "pdf"}) {
                const std::string dst = dir.file("out" + std::to_string(++n) + "." + target);
                SCOPED_TRACE(fs::path(source).filename().string() + " to " + target +
                             (mode == ColorMode::Gray ? " in grey" : " in black and white"));
                ASSERT_EQ(proc.ConvertImage(W(source), W(dst)), 0);
                // A JPEG (also a PDF's page) may be off by a few more.
                const bool lossy = std::string(target) == "jpg" || std::string(target) == "jpeg" ||
                                   std::string(target) == "pdf";
                // A GIF holds the pictures as its frames; the others are
                // written as page files.
                const int files = std::string(target) == "gif" ? 1 : pages;
                for (int page = 0; page < files; ++page) {
                    const std::string out =
                        files == 1 ? dst : win::ToUtf8(PageFileOf(W(dst), page).str());
                    const std::vector<int> tones = PatchTones(out);
                    ASSERT_EQ(tones.size(), kit.size()) << "page " << page;
                    for (size_t i = 0; i < kit.size(); ++i) {
                        const int want = mode == ColorMode::Gray ? kit[i] : kit[i] >= 128 ? 255 : 0;
                        EXPECT_NEAR(tones[i], want, near + (lossy ? 3 : 0))
                            << kColours[i] << ", page " << page;
                    }
                }
            }
        }
    }
}

// Pictures with alpha whose colours are stored as CMYK or Lab, into JPEG in
// their own colours: each part as the picture in sRGB laid on white shows
// it (ImageMagick's own step drops CMYK's black, and takes white in Lab for
// another colour), on every page; a CMYK file whose alpha is all opaque
// keeps its tones. The same picture without alpha stays CMYK, as it was.
TEST_F(ColourSpaces, JpegsOfPicturesWithAlphaStoredOutsideRgbAreLaidOnWhite) {
    const struct {
        const char* fill;  // none: a transparent part that hides red
        int r, g, b;       // the part laid on white in sRGB
    } parts[] = {
        {"black", 0, 0, 0},
        {"rgba(0,0,0,0.9)", 25, 25, 25},
        {"rgba(0,0,0,0.5)", 127, 127, 127},
        {"rgba(60,60,60,0.8)", 99, 99, 99},
        {"blue", 0, 0, 255},
        {nullptr, 255, 255, 255},
    };
    constexpr int kParts = static_cast<int>(std::size(parts));
    std::vector<std::string> draw = {"-size",
                                     std::to_string(kParts * kPatch) + "x" + std::to_string(kPatch),
                                     "xc:rgba(255,0,0,0)"};
    for (int i = 0; i < kParts; ++i)
        if (parts[i].fill)
            draw.insert(draw.end(), {"-fill", parts[i].fill, "-draw",
                                     "rectangle " + std::to_string(i * kPatch) + ",0 " +
                                         std::to_string(i * kPatch + kPatch - 1) + "," +
                                         std::to_string(kPatch - 1)});
    const std::string strip = dir.file("strip.png");
    draw.push_back(strip);
    ASSERT_TRUE(RunConvert(draw));
    const auto made = [&](const std::string& name, std::vector<std::string> args) {
        args.push_back(dir.file(name));
        EXPECT_TRUE(RunConvert(args)) << name;
        return dir.file(name);
    };
    const struct {
        std::string source;
        int pages;
        std::string channels;
    } sources[] = {
        {made("cmyk.tif", {strip, "-colorspace", "CMYK"}), 1, "cmyka"},
        {made("cmyk.psd", {strip, strip, "-colorspace", "CMYK"}), 2, "cmyka"},
        {made("lab.tif", {strip, "-colorspace", "Lab"}), 1, "cielaba"},
        {made("opaque.tif", {strip, "-background", "white", "-alpha", "remove", "-alpha", "off",
                             "-colorspace", "CMYK", "-alpha", "on"}),
         1, "cmyka"},
    };
    int n = 0;
    for (const auto& [source, pages, channels] : sources) {
        ASSERT_EQ(Identify(source, "%[channels]"), channels) << source;
        for (ColorMode mode : {ColorMode::Original, ColorMode::TrueColor}) {
            proc.SetColorMode(static_cast<int>(mode));
            const std::string dst = dir.file("out" + std::to_string(++n) + ".jpg");
            SCOPED_TRACE(fs::path(source).filename().string() + " in mode " +
                         std::to_string(static_cast<int>(mode)));
            ASSERT_EQ(proc.ConvertImage(W(source), W(dst)), 0);
            for (int page = 0; page < pages; ++page) {
                const std::string out =
                    pages == 1 ? dst : win::ToUtf8(PageFileOf(W(dst), page).str());
                const DecodedImage image = DecodeRgb(out);
                ASSERT_EQ(image.width, kParts * kPatch) << "page " << page;
                for (int i = 0; i < kParts; ++i) {
                    const unsigned char* p = image.At(i * kPatch + kPatch / 2, kPatch / 2);
                    const std::string what =
                        std::string(parts[i].fill ? parts[i].fill : "transparent") + ", page " +
                        std::to_string(page);
                    EXPECT_NEAR(p[0], parts[i].r, 3) << what;
                    EXPECT_NEAR(p[1], parts[i].g, 3) << what;
                    EXPECT_NEAR(p[2], parts[i].b, 3) << what;
                }
            }
        }
    }
    const std::string cmyk =
        made("no alpha.tif", {strip, "-background", "white", "-alpha", "remove", "-alpha", "off",
                              "-colorspace", "CMYK"});
    ASSERT_EQ(Identify(cmyk, "%[channels]"), "cmyk");
    ASSERT_EQ(proc.ConvertImage(W(cmyk), W(dir.file("no alpha.jpg"))), 0);
    EXPECT_EQ(Identify(dir.file("no alpha.jpg"), "%[colorspace]"), "CMYK");
}

// A grey picture carries no colour profile of the source's (here an RGB
// one): the profile would say its one channel is something else. The
// source's own colours keep theirs.
TEST_F(ColourSpaces, GreyOutputsCarryNoColourProfileOfTheSource) {
    const std::string profile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
    if (!fs::exists(profile)) GTEST_SKIP() << "no RGB colour profile at " << profile;
    // Every ICC profile has this signature at byte 36; a PNG's is compressed.
    auto carriesProfile = [](const std::string& path) {
        const std::string bytes = ReadFile(path);
        return bytes.find(path.ends_with(".png") ? "iCCP" : "acsp") != std::string::npos;
    };
    int n = 0;
    // (ImageMagick writes no PSD with a profile that it can read again.)
    for (const char* ext : {"png", "tif"}) {
        const std::string source = Made(std::string("profiled.") + ext, {"-profile", profile});
        ASSERT_TRUE(carriesProfile(source)) << ext;
        for (ColorMode mode : {ColorMode::Original, ColorMode::Gray, ColorMode::BlackWhite}) {
            proc.SetColorMode(static_cast<int>(mode));
            for (const char* target : {"jpg", "png", "gif"}) {
                const std::string dst = dir.file("profiled" + std::to_string(++n) + "." + target);
                SCOPED_TRACE(std::string(ext) + " to " + target + " in mode " +
                             std::to_string(static_cast<int>(mode)));
                ASSERT_EQ(proc.ConvertImage(W(source), W(dst)), 0);
                if (mode != ColorMode::Original) {
                    EXPECT_FALSE(carriesProfile(dst));
                } else if (std::string(target) == "jpg") {
                    EXPECT_TRUE(carriesProfile(dst));
                }
            }
        }
    }
}

// The kit's JPEGs (grey, resize, watermark) lay transparent and
// half-transparent parts on white, as the tool's do, rather than showing
// the colours that the transparent parts hid. A GIF holds no half
// transparency.
TEST_F(ColourAndQuality, KitJpegsLayTransparentPartsOnWhite) {
    // A transparent part that hides blue, black at 50 %, opaque red.
    const std::string strip = dir.file("strip.png");
    ASSERT_TRUE(RunConvert({"-size", "48x16", "xc:rgba(0,0,255,0)", "-fill", "rgba(0,0,0,0.5)",
                            "-draw", "rectangle 16,0 31,15", "-fill", "red", "-draw",
                            "rectangle 32,0 47,15", strip}));
    enum class Run { Grey, Resize, Watermark };
    const struct {
        const char* source;
        Run run;
        int grey, black, red[3];  // the parts on white
        const char* target;
    } rows[] = {
        {"gif", Run::Grey, 255, -1, {76, 76, 76}, "jpg"},
        {"bmp", Run::Grey, 255, 127, {76, 76, 76}, "jpg"},
        {"ico", Run::Grey, 255, 127, {76, 76, 76}, "jpeg"},
        {"png", Run::Resize, 255, 127, {254, 0, 0}, "jpg"},
        {"gif", Run::Resize, 255, -1, {254, 0, 0}, "jpg"},
        {"bmp", Run::Resize, 255, 127, {254, 0, 0}, "jpg"},
        // A PNG named .jpg: the watermark keeps the source's extension.
        {"jpg", Run::Watermark, 255, 127, {254, 0, 0}, "jpg"},
    };
    proc.m_nResizeW = 200;
    proc.m_bResizePercent = true;
    proc.m_strWmText = L"";
    int n = 0;
    for (const auto& row : rows) {
        std::string src = dir.file(std::string("strip source.") + row.source);
        if (std::string(row.source) == "jpg") {
            fs::copy_file(strip, src, fs::copy_options::overwrite_existing);
        } else {
            ASSERT_TRUE(RunConvert({strip, dir.file(std::string("made.") + row.source)}));
            fs::rename(dir.file(std::string("made.") + row.source), src);
        }
        const std::string dst = dir.file("out" + std::to_string(++n) + "." + row.target);
        SCOPED_TRACE(std::string(row.source) + " to " + dst);
        proc.SetColorMode(
            static_cast<int>(row.run == Run::Grey ? ColorMode::Gray : ColorMode::Original));
        const int result = row.run == Run::Resize ? proc.ResizeImage(W(src), W(dst))
                           : row.run == Run::Watermark
                               ? proc.AddWatermark(W(src), W(dst), WatermarkKind::Text)
                               : proc.ConvertImage(W(src), W(dst));
        ASSERT_EQ(result, 0);
        ASSERT_EQ(Identify(dst, "%m"), "JPEG");
        const DecodedImage image = DecodeRgb(dst);
        const int scale = row.run == Run::Resize ? 2 : 1;
        ASSERT_EQ(image.width, 48 * scale);
        const auto at = [&](int part) { return image.At((part * 16 + 8) * scale, 8 * scale); };
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(at(0)[c], row.grey, 3) << "transparent, channel " << c;
            if (row.black >= 0) {
                EXPECT_NEAR(at(1)[c], row.black, 3) << "black at 50 %, channel " << c;
            }
            EXPECT_NEAR(at(2)[c], row.red[c], 3) << "red, channel " << c;
        }
    }
}

// Every JPEG that a batch writes has the quality that the batch set, on
// every route and in every colour mode; a PDF written before (whose page is
// a JPEG of its own quality) changes nothing.
TEST_F(ColourAndQuality, JpegOutputsOfEveryRouteCarryTheBatchsQuality) {
    enum class Run { Convert, Resize, Watermark };
    const struct {
        const char *source, *target;
        ColorMode mode;
        Run run;
    } rows[] = {
        {"heic", "jpg", ColorMode::Original, Run::Convert},
        {"raf", "jpg", ColorMode::TrueColor, Run::Convert},
        {"cr2", "jpeg", ColorMode::Original, Run::Convert},
        {"livp", "jpg", ColorMode::Original, Run::Convert},
        {"png", "jpg", ColorMode::Original, Run::Convert},
        {"tif", "jpeg", ColorMode::Original, Run::Convert},
        {"psd", "jpg", ColorMode::TrueColor, Run::Convert},
        {"bmp", "jpg", ColorMode::Original, Run::Convert},
        {"heic", "jpg", ColorMode::Gray, Run::Convert},
        {"png", "jpg", ColorMode::BlackWhite, Run::Convert},
        {"tif", "jpg", ColorMode::Gray, Run::Convert},
        {"bmp", "jpg", ColorMode::Gray, Run::Convert},
        {"gif", "jpeg", ColorMode::BlackWhite, Run::Convert},
        {"bmp", "jpe", ColorMode::Original, Run::Convert},
        {"bmp", "jpg", ColorMode::Original, Run::Resize},
        {"bmp", "jpg", ColorMode::Original, Run::Watermark},
    };
    proc.SetQuality(51);
    proc.m_nResizeW = 50;
    proc.m_bResizePercent = true;
    proc.m_strWmText = L"";
    ASSERT_EQ(proc.ConvertImage(W(Source("bmp")), W(dir.file("before.pdf"))), 0);
    int n = 0;
    for (const auto& row : rows) {
        const std::string dst = dir.file("out" + std::to_string(++n) + "." + row.target);
        SCOPED_TRACE(std::string(row.source) + " to " + dst);
        proc.SetColorMode(static_cast<int>(row.mode));
        const CDuiString src = W(Source(row.source));
        const int result = row.run == Run::Resize ? proc.ResizeImage(src, W(dst))
                           : row.run == Run::Watermark
                               ? proc.AddWatermark(src, W(dst), WatermarkKind::Text)
                               : proc.ConvertImage(src, W(dst));
        ASSERT_EQ(result, 0);
        EXPECT_EQ(Identify(Written(dst), "%m %Q"), "JPEG 51");
    }
}

}  // namespace
