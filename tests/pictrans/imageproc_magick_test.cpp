// The ImageMagick routes against the real tool, on pictures made here.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "pictrans/imageproc.h"
#include "pictrans/magicktool.h"
#include "support/heicfixture.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "support/tifffixture.h"
#include "support/tmpfsmount.h"
#include "win/text.h"

namespace {

namespace fs = std::filesystem;

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// A finish: a colour, white behind for a JPEG target, a source that stores
// pictures with alpha outside RGB, a JPEG quality.
MagickFinish Finish(MagickFinish::Colour colour, bool onWhite, bool alphaOutsideRgb, int quality) {
    MagickFinish finish;
    finish.colour = colour;
    finish.onWhite = onWhite;
    finish.alphaOutsideRgb = alphaOutsideRgb;
    finish.jpegQuality = quality;
    return finish;
}

TEST(MagickCommand, TextsAreTheToolsFixedCommandLines) {
    const CDuiString s = L"/in/a b.heic", d = L"/out/a b.jpg";
    const auto asIs = MagickFinish::Colour::AsIs, grey = MagickFinish::Colour::Gray,
               bw = MagickFinish::Colour::BlackWhite;
    const std::pair<CDuiString, const wchar_t*> cases[] = {
        {MagickCommand::Convert(s, d), LR"( convert "/in/a b.heic" -auto-orient "/out/a b.jpg")"},
        {MagickCommand::ConvertNormalized(s, d),
         LR"( convert "/in/a b.heic" -auto-orient -normalize "/out/a b.jpg")"},
        {MagickCommand::Thumbnail(s, 640, 480, d),
         LR"( convert "/in/a b.heic" -auto-orient   -thumbnail 640x480  -colorspace RGB "/out/a b.jpg")"},
        {MagickCommand::FlattenOnWhite(s, d),
         LR"( convert "/in/a b.heic" -auto-orient +repage  -background white -flatten -alpha off "/out/a b.jpg")"},
        {MagickCommand::JpegQuality(100, s, d),
         LR"( convert -quality 100% "/in/a b.heic" -auto-orient -background white -alpha remove "/out/a b.jpg")"},
        {MagickCommand::Identify(s), LR"( identify "/in/a b.heic")"},
        // A batch's colour mode and JPEG quality, right before the output:
        // grey is taken of the picture in sRGB and keeps no colour profile;
        // black and white lays the picture on white first where the text
        // does not already, and in sRGB where the text does.
        {MagickCommand::Convert(s, d, Finish(grey, false, false, 0)),
         LR"( convert "/in/a b.heic" -auto-orient -colorspace sRGB -grayscale Rec601Luma +profile icc,icm "/out/a b.jpg")"},
        {MagickCommand::Convert(s, d, Finish(asIs, false, false, 51)),
         LR"( convert "/in/a b.heic" -auto-orient -quality 51 "/out/a b.jpg")"},
        {MagickCommand::Convert(s, d, Finish(bw, false, false, 1)),
         LR"( convert "/in/a b.heic" -auto-orient -colorspace sRGB -background white -alpha remove -grayscale Rec601Luma -threshold 50% +profile icc,icm -quality 1 "/out/a b.jpg")"},
        {MagickCommand::Thumbnail(s, 640, 480, d, Finish(bw, false, false, 0)),
         LR"( convert "/in/a b.heic" -auto-orient   -thumbnail 640x480  -colorspace RGB -colorspace sRGB -background white -alpha remove -grayscale Rec601Luma -threshold 50% +profile icc,icm "/out/a b.jpg")"},
        {MagickCommand::FlattenOnWhite(s, d, Finish(grey, false, false, 0)),
         LR"( convert "/in/a b.heic" -auto-orient -colorspace sRGB +repage  -background white -flatten -alpha off -grayscale Rec601Luma +profile icc,icm "/out/a b.jpg")"},
        {MagickCommand::FlattenOnWhite(s, d, Finish(bw, false, false, 0)),
         LR"( convert "/in/a b.heic" -auto-orient -colorspace sRGB +repage  -background white -flatten -alpha off -grayscale Rec601Luma -threshold 50% +profile icc,icm "/out/a b.jpg")"},
        // A JPEG target lays every route's picture on white: in the
        // picture's own colours, and in sRGB where it changes colour or is
        // stored with alpha outside RGB (a CMYK, Lab or YCbCr TIFF or PSD).
        {MagickCommand::Convert(s, d, Finish(asIs, true, false, 75)),
         LR"( convert "/in/a b.heic" -auto-orient -background white -alpha remove -quality 75 "/out/a b.jpg")"},
        {MagickCommand::Convert(s, d, Finish(asIs, true, true, 75)),
         LR"( convert "/in/a b.heic" -auto-orient -colorspace sRGB -background white -alpha remove -quality 75 "/out/a b.jpg")"},
        {MagickCommand::Convert(s, d, Finish(bw, true, false, 75)),
         LR"( convert "/in/a b.heic" -auto-orient -colorspace sRGB -background white -alpha remove -grayscale Rec601Luma -threshold 50% +profile icc,icm -quality 75 "/out/a b.jpg")"},
        {MagickCommand::ConvertNormalized(s, d, Finish(grey, true, false, 100)),
         LR"( convert "/in/a b.heic" -auto-orient -normalize -colorspace sRGB -background white -alpha remove -grayscale Rec601Luma +profile icc,icm -quality 100 "/out/a b.jpg")"},
        {MagickCommand::JpegQuality(90, s, d, Finish(asIs, true, true, 0)),
         LR"( convert -quality 90% "/in/a b.heic" -auto-orient -colorspace sRGB -background white -alpha remove "/out/a b.jpg")"},
        {MagickCommand::FlattenOnWhite(s, d, Finish(asIs, true, false, 60)),
         LR"( convert "/in/a b.heic" -auto-orient +repage  -background white -flatten -alpha off -quality 60 "/out/a b.jpg")"},
        // Nothing asked, nothing added.
        {MagickCommand::Thumbnail(s, 1, 2, d, Finish(asIs, false, true, 0)),
         LR"( convert "/in/a b.heic" -auto-orient   -thumbnail 1x2  -colorspace RGB "/out/a b.jpg")"},
        // A quote in a name is escaped so that it stays one argument.
        {MagickCommand::Convert(L"/in/say \"hi\".png", L"/o\\\".jpg"),
         LR"( convert "/in/say \"hi\".png" -auto-orient "/o\\\".jpg")"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(text.str(), expected);
    EXPECT_EQ(MagickToolPath(MagickCopy::Tools2).Right(14), L"/tools2/magick");
}

class MagickRoutes : public ::testing::Test {
protected:
    // convert reads its own output name as a pattern too: the picture is
    // made under a plain name and renamed.
    std::string Make(const std::string& name, std::vector<std::string> args) {
        std::string made = dir.file("made" + name.substr(name.rfind('.')));
        args.push_back(made);
        EXPECT_TRUE(RunConvert(args)) << name;
        EXPECT_EQ(std::rename(made.c_str(), dir.file(name).c_str()), 0) << name;
        return dir.file(name);
    }
    ScratchDir dir;
    ImageProc proc;
};

TEST_F(MagickRoutes, HeicWithBlanksQuotesAndOtherScriptsInItsName) {
    const char* names[] = {"a b.heic", "照片 \"1\".heic", "it's $(x).HEIC"};
    for (const char* name : names) {
        std::string src = Make(name, {"-size", "64x48", "gradient:red-blue"});
        std::string dst = dir.file(std::string(name) + " out.jpg");
        EXPECT_EQ(proc.ConvertImage(W(src), W(dst)), 0) << name;
        EXPECT_EQ(Identify(dst, "%m %wx%h"), "JPEG 64x48") << name;
    }
    EXPECT_EQ(proc.ConvertRafHeic(W(dir.file("missing.heic")), W(dir.file("none.jpg"))), 1);
}

TEST_F(MagickRoutes, CameraRawThroughTheLaunchersDelegate) {
    for (const char* name : {"shot.cr2", "shot.raf"}) {
        ASSERT_TRUE(WriteFile(dir.file(name), MakeDng(32, 24)));
        std::string dst = dir.file(std::string(name) + ".png");
        EXPECT_EQ(proc.ConvertImage(W(dir.file(name)), W(dst)), 0) << name;
        EXPECT_EQ(Identify(dst, "%m %wx%h"), "PNG 32x24") << name;
    }
}

TEST_F(MagickRoutes, MultiPageTiffCountsItsFirstPageFile) {
    std::string page = Make("p.png", {"-size", "20x10", "xc:red"});
    std::string tif = Make("three.tif", {page, page, page});
    std::string dst = dir.file("x.jpg");
    EXPECT_EQ(proc.ConvertImage(W(tif), W(dst)), 0);
    EXPECT_FALSE(Exists(dst));
    for (const char* name : {"x-0.jpg", "x-1.jpg", "x-2.jpg"})
        EXPECT_TRUE(Exists(dir.file(name))) << name;
    // The JPEG route reads a first page file the same way, but fails with -1.
    EXPECT_EQ(proc.ConvertToJpeg(W(dir.file("missing.bmp")), W(dir.file("y.jpg"))), -1);
}

// Page files replace no one's file: where the first page's name is free, a
// later page's name that is taken leaves the whole set unwritten and asks
// for another name. A first page file there is the output's own earlier
// set (the caller chose the name), which is replaced.
// Alone, a conversion replaces no page file: the first or a later page's
// name being taken, it writes nothing. Told which files are its own earlier
// output, it replaces those and takes the next free name where others hold
// the names.
TEST_F(MagickRoutes, PageFilesReplaceOnlyWhatTheCallerSaysIsItsOwn) {
    std::string page = Make("p.png", {"-size", "20x10", "xc:red"});
    std::string tif = Make("three.tif", {page, page, page});
    for (const char* target : {"y.jpg", "y.pdf"}) {
        SCOPED_TRACE(target);
        const CDuiString dst = W(dir.file(target));
        const auto file = [&](size_t page) { return win::ToUtf8(PageFileOf(dst, page).str()); };
        for (size_t taken : {0, 1}) {
            ASSERT_TRUE(WriteFile(file(taken), "someone else's"));
            ImageProc alone;
            EXPECT_EQ(alone.ConvertImage(W(tif), dst), kPageFilesTaken);
            EXPECT_TRUE(alone.GetWrittenOutput().Empty());
            EXPECT_EQ(ReadFile(file(taken)), "someone else's");
            EXPECT_FALSE(Exists(file(1 - taken)));
            EXPECT_FALSE(Exists(file(2)));
            ASSERT_EQ(std::remove(file(taken).c_str()), 0);
        }
        // The caller's own earlier set is replaced; another file under a
        // page name sends the set to the next free name.
        for (size_t page = 0; page < 3; ++page)
            ASSERT_TRUE(WriteFile(file(page), "an earlier output"));
        proc.SetOwnEarlierOutput({PageFileOf(dst, 0), PageFileOf(dst, 1), PageFileOf(dst, 2)});
        ASSERT_EQ(proc.ConvertImage(W(tif), dst), 0);
        EXPECT_EQ(proc.GetWrittenOutput().path, dst);
        EXPECT_EQ(proc.GetWrittenOutput().pages, 3u);
        for (size_t page = 0; page < 3; ++page)
            EXPECT_NE(ReadFile(file(page)), "an earlier output");
        proc.SetOwnEarlierOutput({PageFileOf(dst, 0), PageFileOf(dst, 2)});
        ASSERT_EQ(proc.ConvertImage(W(tif), dst), 0);
        EXPECT_EQ(proc.GetWrittenOutput().path, NumberedName(dst, 1));
        EXPECT_TRUE(Exists(win::ToUtf8(PageFileOf(NumberedName(dst, 1), 2).str())));
    }
}

// A set that does not fit whole where it goes leaves no page of it there,
// and the earlier set that it was to replace stays as it was: the output
// folder is a small file system of the test's own.
TEST_F(MagickRoutes, ASetThatCannotBePlacedWholeLeavesNoPageOfIt) {
    const std::string folder = dir.file("small");
    ASSERT_TRUE(fs::create_directory(folder));
    TmpfsMount small(folder, false, "64k");
    if (!small.failure().empty()) GTEST_SKIP() << small.failure();
    const std::string plain =
        Make("plain.tif", {"-size", "64x64", "xc:red", "xc:green", "xc:blue"});
    // Three pages of noise, about 27 KiB each as JPEGs: two fit beside the
    // earlier set, three do not.
    const std::string noisy = Make(
        "noisy.tif", {"-size", "160x160", "xc:gray", "xc:gray", "xc:gray", "+noise", "Random"});
    const CDuiString dst = W(folder + "/y.jpg");
    ASSERT_EQ(proc.ConvertImage(W(plain), dst), 0);
    const OutputFiles earlier = proc.GetWrittenOutput();
    ASSERT_EQ(earlier.pages, 3u);
    std::vector<std::string> before;
    for (const CDuiString& page : earlier.Names())
        before.push_back(ReadFile(win::ToUtf8(page.str())));

    proc.SetOwnEarlierOutput(earlier.Names());
    EXPECT_NE(proc.ConvertImage(W(noisy), dst), 0);
    EXPECT_TRUE(proc.GetWrittenOutput().Empty());
    for (size_t page = 0; page < 3; ++page)
        EXPECT_EQ(ReadFile(win::ToUtf8(earlier.Names()[page].str())), before[page])
            << "page " << page;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"y-0.jpg", "y-1.jpg", "y-2.jpg"}));
}

TEST_F(MagickRoutes, PngWithAlphaIsFlattenedOnWhiteOrKeptAtItsSizeAsGif) {
    std::string png = Make("alpha.png", {"-size", "30x20", "xc:none", "-fill", "blue", "-draw",
                                         "rectangle 10,5 19,14"});
    std::string jpg = dir.file("flat.jpg");
    ASSERT_EQ(proc.ConvertImage(W(png), W(jpg)), 0);
    DecodedImage flat = DecodeRgb(jpg);
    ASSERT_FALSE(flat.Empty());
    EXPECT_GT(flat.At(0, 0)[0], 245);   // transparent became white
    EXPECT_LT(flat.At(15, 10)[0], 20);  // blue stays blue
    EXPECT_GT(flat.At(15, 10)[2], 230);

    std::string gif = dir.file("same size.gif");
    EXPECT_EQ(proc.ConvertImage(W(png), W(gif)), 0);
    EXPECT_EQ(Identify(gif, "%m %wx%h"), "GIF 30x20");

    ASSERT_TRUE(WriteFile(dir.file("broken.png"), "not a picture"));
    EXPECT_EQ(proc.ConvertImage(W(dir.file("broken.png")), W(dir.file("b.gif"))), 33);
    EXPECT_FALSE(Exists(dir.file("b.gif")));
}

std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG chunk of the type and data, its length and CRC included.
std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    return Be32(static_cast<uint32_t>(data.size())) + body + Be32(static_cast<uint32_t>(crc));
}

// A picture's page offset (oFFs, in pixels) and canvas (vpAg) put the
// picture somewhere on a larger or smaller page, or off it; the output is
// the picture itself, at its own size, whatever its depth.
TEST_F(MagickRoutes, PngsWithAPageOffsetOrCanvasAreFlattenedAtTheirOwnSize) {
    const std::string pixels(1, '\0');  // the unit
    auto offset = [&](int32_t x, int32_t y) {
        return PngChunk("oFFs",
                        Be32(static_cast<uint32_t>(x)) + Be32(static_cast<uint32_t>(y)) + pixels);
    };
    auto canvas = [&](uint32_t w, uint32_t h) {
        return PngChunk("vpAg", Be32(w) + Be32(h) + pixels);
    };
    const struct {
        const char* what;
        std::vector<std::string> make;  // after -size 91x69
        std::string chunks;             // put after IHDR
    } cases[] = {
        {"ImageMagick's own canvas chunk", {"xc:navy", "-page", "100x100+5+7"}, ""},
        {"offset and canvas", {"xc:navy"}, offset(5, 7) + canvas(100, 100)},
        {"canvas alone", {"xc:navy"}, canvas(100, 100)},
        {"an offset off the canvas", {"xc:navy"}, offset(200, 200) + canvas(100, 100)},
        {"an offset before the origin", {"xc:navy"}, offset(-200, -200)},
        {"a bilevel picture off its canvas",
         {"xc:black", "-depth", "1"},
         offset(150, 0) + canvas(100, 100)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"-size", "91x69"};
        args.insert(args.end(), c.make.begin(), c.make.end());
        std::string png = Make("page" + std::to_string(++n) + ".png", args);
        std::string bytes = ReadFile(png);
        constexpr size_t kAfterHeader = 8 + 12 + 13;
        ASSERT_TRUE(WriteFile(png, bytes.insert(kAfterHeader, c.chunks)));
        const std::string jpg = dir.file("page" + std::to_string(n) + ".jpg");
        ASSERT_EQ(proc.ConvertImage(W(png), W(jpg)), 0);
        const DecodedImage out = DecodeRgb(jpg);
        EXPECT_EQ(Identify(jpg, "%wx%h"), "91x69");
        if (out.width != 91 || out.height != 69) continue;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{90, 68}})
            EXPECT_LT(out.At(x, y)[0] + out.At(x, y)[1], 60) << x << "," << y;
    }
}

// A JPEG keeps no transparency: what the transparent parts hid (red here)
// must not show; they come out white, as on a PDF page. A target that keeps
// transparency keeps it.
TEST_F(MagickRoutes, TransparentPartsComeOutWhiteInAJpeg) {
    const std::vector<std::string> picture = {"-size",
                                              "40x30",
                                              "xc:red",
                                              "(",
                                              "-size",
                                              "40x30",
                                              "xc:black",
                                              "-fill",
                                              "white",
                                              "-draw",
                                              "rectangle 10,10 29,19",
                                              ")",
                                              "-alpha",
                                              "off",
                                              "-compose",
                                              "copy_opacity",
                                              "-composite"};
    const struct {
        const char *source, *target;
    } cases[] = {
        {"psd", "jpg"},   // TIFF and PSD route
        {"tif", "jpeg"},  // the same
        {"tiff", "jpg"},  // JPEG route
        {"gif", "jpg"},   // the same, a transparent colour
        {"bmp", "jpg"},   // the same, 32 bits with alpha
    };
    for (const auto& c : cases) {
        const std::string row = std::string(c.source) + " to " + c.target;
        SCOPED_TRACE(row);
        const std::string src = Make(std::string("alpha.") + c.source, picture);
        const std::string dst = dir.file(row + "." + c.target);
        ASSERT_EQ(proc.ConvertImage(W(src), W(dst)), 0);
        // A PSD's composite and layer come out as page files.
        const std::string first = Exists(dst) ? dst : dir.file(row + "-0." + c.target);
        const DecodedImage out = DecodeRgb(first);
        ASSERT_EQ(out.width, 40);
        const unsigned char *corner = out.At(2, 2), *middle = out.At(20, 15);
        EXPECT_GT(std::min({corner[0], corner[1], corner[2]}), 240);
        EXPECT_GT(middle[0], 200);
        EXPECT_LT(middle[1], 60);
    }
    const std::string png = dir.file("kept.png");
    ASSERT_EQ(proc.ConvertImage(W(dir.file("alpha.tif")), W(png)), 0);
    EXPECT_EQ(DecodeRgba(png).At(2, 2)[3], 0);
}

TEST_F(MagickRoutes, JpegTargetCarriesTheQuality) {
    std::string bmp = Make("in.bmp", {"-size", "64x48", "plasma:red-blue", "-seed", "1"});
    proc.SetQuality(50);
    std::string dst = dir.file("q.jpeg");
    ASSERT_EQ(proc.ConvertImage(W(bmp), W(dst)), 0);
    EXPECT_EQ(Identify(dst, "%m %Q"), "JPEG 50");
}

// Sources that the tool cannot read, for which it exits with 1 and still
// leaves a GIF of 0 x 0 pixels: a JPEG of 12-bit samples (an 8-bit one whose
// frame says 12) and a cursor file that holds no cursor.
TEST_F(MagickRoutes, AnEmptyGifLeftByAFailingToolFailsAndLeavesNothing) {
    std::string jpeg = ReadFile(Make("twelve.jpg", {"-size", "16x12", "xc:red"}));
    const size_t frame = jpeg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    jpeg[frame + 4] = 12;
    ASSERT_TRUE(WriteFile(dir.file("twelve.jpg"), jpeg));
    ASSERT_TRUE(WriteFile(dir.file("none.cur"), std::string("\0\0\2\0\0\0", 6)));
    for (const char* name : {"twelve.jpg", "none.cur"}) {
        const std::string dst = dir.file(std::string(name) + ".gif");
        EXPECT_EQ(proc.ConvertImage(W(dir.file(name)), W(dst)), -1) << name;
        EXPECT_FALSE(Exists(dst)) << name;
    }
}

TEST_F(MagickRoutes, GifTargetGoesThroughAPrivateFileAndReplacesTheOutput) {
    std::string bmp = Make("a b.bmp", {"-size", "16x12", "xc:green"});
    std::string dst = dir.file("out.gif");
    ASSERT_TRUE(WriteFile(dst, "old"));
    EXPECT_EQ(proc.ConvertImage(W(bmp), W(dst)), 0);
    EXPECT_EQ(Identify(dst, "%m %wx%h"), "GIF 16x12");
    EXPECT_EQ(proc.ConvertToGif(W(dir.file("missing.bmp")), W(dir.file("no.gif"))), -1);
    EXPECT_FALSE(Exists(dir.file("no.gif")));
}

// A photo stored sideways with an orientation of 6 (shown turned a quarter
// clockwise) comes out of every route as it is shown: as the same route's
// output of the untagged picture turned a quarter, with no tag left that
// would turn it again. HEIC and raw files are turned by their decoders, a
// HEIC once although its Exif block says the same as its rotation box.
TEST_F(MagickRoutes, TurnedPhotosComeOutAsTheyAreShown) {
    const std::string picture = Make(
        "picture.png", {"-size", "64x48", "xc:white", "-fill", "red", "-draw",
                        "rectangle 0,0 15,11", "-fill", "blue", "-draw", "rectangle 48,0 63,47"});
    Make("plain.jpg", {picture, "-quality", "100", "-sampling-factor", "1x1"});
    ASSERT_TRUE(
        WriteFile(dir.file("turned.jpg"), WithExifOrientation(ReadFile(dir.file("plain.jpg")), 6)));
    Make("plain.tif", {picture});
    Make("turned.tif", {dir.file("plain.tif"), "-orient", "RightTop"});
    for (const std::string stem : {"plain", "turned"})
        ASSERT_TRUE(WriteFile(dir.file(stem + ".tiff"), ReadFile(dir.file(stem + ".tif"))));
    ASSERT_TRUE(WriteTurnedHeic(picture, dir.file("plain.heic"), 1));
    ASSERT_TRUE(WriteTurnedHeic(picture, dir.file("turned.heic"), 6));
    ASSERT_TRUE(WriteFile(dir.file("plain.cr2"), MakeDng(40, 30)));
    ASSERT_TRUE(WriteFile(dir.file("turned.cr2"), MakeDng(40, 30, {{274, 3, {6}, ""}})));

    const struct {
        const char *source, *target;
    } cases[] = {
        {"jpg", "gif"},   // GIF target
        {"jpg", "jpg"},   // JPEG target: the Exif block stays, saying 1
        {"tiff", "jpg"},  // JPEG target from a TIFF, which has no Exif block to keep
        {"tif", "jpg"},   // TIFF source
        {"tif", "png"},   // (also what a PDF target wraps)
        {"tif", "tif"},   // the tag stays, saying 1
        {"heic", "jpg"},  // by libheif, once
        {"cr2", "png"},   // by dcraw
    };
    for (const auto& c : cases) {
        const std::string row = std::string(c.source) + " to " + c.target;
        SCOPED_TRACE(row);
        const std::string plain = dir.file("plain " + row + "." + c.target);
        const std::string turned = dir.file("turned " + row + "." + c.target);
        ASSERT_EQ(proc.ConvertImage(W(dir.file(std::string("plain.") + c.source)), W(plain)), 0);
        ASSERT_EQ(proc.ConvertImage(W(dir.file(std::string("turned.") + c.source)), W(turned)), 0);
        const std::string expected = dir.file("expected.png");
        ASSERT_TRUE(RunConvert({plain, "-rotate", "90", expected}));
        EXPECT_LE(MeanAbsDiff(DecodeRgb(turned), DecodeRgb(expected)), 1.0);
        const std::string tag = Identify(turned, "%[orientation]");
        EXPECT_TRUE(tag == "Undefined" || tag == "TopLeft") << tag;
    }
}

// The size comes from the tool's answer alone: its error text for a missing
// file names the folder, whose "2024x08" is no size.
TEST_F(MagickRoutes, IdentifyReadsOnlyTheToolsAnswer) {
    ASSERT_EQ(mkdir(dir.file("trip 2024x08").c_str(), 0755), 0);
    std::string png = Make("trip 2024x08/box 7x9.png", {"-size", "40x30", "xc:red"});
    MediaSize size = proc.IdentifyImageSize(W(png));
    EXPECT_EQ(size.width, 40);
    EXPECT_EQ(size.height, 30);
    ASSERT_TRUE(WriteFile(dir.file("trip 2024x08/text 3x4.png"), "3x4 is no picture"));
    for (const char* name : {"missing.png", "text 3x4.png"}) {
        MediaSize none = proc.IdentifyImageSize(W(dir.file(std::string("trip 2024x08/") + name)));
        EXPECT_EQ(none.width, 0) << name;
        EXPECT_EQ(none.height, 0) << name;
    }
}

// ImageMagick reads "[...]", "*", "?", "{...}", "%d" and "%[...]" in names as
// instructions: an output name could pick other files to overwrite. Every
// name reaches the tool literally, and a file that merely matches it (the
// decoy) is never touched.
TEST_F(MagickRoutes, NamesAreTakenLiterallyAndOtherFilesAreLeftAlone) {
    const struct {
        std::string src, dst, decoy;
    } cases[] = {
        {"p1.png", "o[1].jpg", "o1.jpg"},               // PNG flattened
        {"p2.bmp", "o?.jpg", "oA.jpg"},                 // JPEG target
        {"p3.png", "o*.gif", "o1.gif"},                 // PNG to GIF
        {"p4.bmp", "g[12].gif", "g1.gif"},              // GIF target
        {"p5.png", "photo%d.jpg", "photo0.jpg"},        // scene number
        {"photo%d.heic", "photo%d.png", "photo0.png"},  // HEIC
        {"p7.tif", "o%[fx:1+1].png", "o2.png"},         // TIFF
        {"p8[1].bmp", "p8[1]%03d.jpg", "p8000.jpg"},
    };
    int side = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dst);
        ++side;
        const std::string size = std::to_string(side) + "x" + std::to_string(side + 1);
        std::string src = Make(c.src, {"-size", size, "xc:green"});
        ASSERT_TRUE(WriteFile(dir.file(c.decoy), "decoy"));
        EXPECT_EQ(proc.ConvertImage(W(src), W(dir.file(c.dst))), 0);
        EXPECT_EQ(Identify(dir.file(c.dst), "%wx%h"), size);
        EXPECT_EQ(ReadFile(dir.file(c.decoy)), "decoy");
    }
}

// A name that is not UTF-8 names its own file, not the one whose name
// reads the same once decoded.
TEST_F(MagickRoutes, ANameThatIsNotUtf8ConvertsItsOwnFile) {
    Make("a\xff.heic", {"-size", "20x10", "xc:red"});
    Make("a\xEF\xBF\xBD.heic", {"-size", "30x30", "xc:blue"});
    EXPECT_EQ(proc.ConvertImage(W(dir.file("a\xff.heic")), W(dir.file("a\xff.jpg"))), 0);
    EXPECT_EQ(Identify(dir.file("a\xff.jpg"), "%wx%h"), "20x10");
    EXPECT_FALSE(Exists(dir.file("a\xEF\xBF\xBD.jpg")));
}

}  // namespace

namespace {

TEST(ToolSideMembers, AFirstFrameInTheCurrentFolderIsConvertedFurther) {
    ScratchDir dir;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ASSERT_TRUE(RunConvert({"-size", "12x10", "xc:red", dir.file("frame source.png")}));
    ImageProc proc;
    EXPECT_EQ(proc.ConvertThroughParamsJpg(W(dir.file("frame source.png")), W(dir.file("out.bmp"))),
              0);
    EXPECT_EQ(Identify(dir.file("params.jpg"), "%m %wx%h"), "JPEG 12x10");
    EXPECT_EQ(Identify(dir.file("out.bmp"), "%wx%h"), "12x10");
    EXPECT_EQ(proc.ConvertThroughParamsJpg(L"", W(dir.file("out.bmp"))), -1);

    // Neither the tool nor ffmpeg (which does not lie beside the tests)
    // makes anything of a text file.
    ASSERT_TRUE(WriteFile(dir.file("clip.mov"), "not a movie"));
    std::remove(dir.file("params.jpg").c_str());
    EXPECT_EQ(proc.ConvertVideo(W(dir.file("clip.mov")), W(dir.file("clip.mp4"))), -1);
}

}  // namespace
