// The image processor's routing, kit routes, format numbers, support test
// and size reader.
#include "pictrans/imageproc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "support/capture.h"
#include "support/heicfixture.h"
#include "support/heifwriter.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "support/tifffixture.h"
#include "win/text.h"

namespace {

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

// Looks for the name anywhere in the process's memory map, so a part such as "libavformat" matches
// whatever version suffix the file carries. Libraries opened at run time are listed there too.
bool LibraryLoaded(const std::string& name) {
    return ReadFile("/proc/self/maps").find(name) != std::string::npos;
}

// The count includes the descriptor that the iterator itself holds on the folder. Both calls
// include it, so two counts can be compared but a single one is one too high.
std::size_t OpenFileCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class ImageProcTest : public ::testing::Test {
protected:
    // A 64 x 48 colour photo-like JPEG.
    std::string MakeJpeg(const std::string& name, const std::string& size = "64x48") {
        std::string path = dir.file(name);
        EXPECT_TRUE(
            RunConvert({"-size", size, "plasma:red-blue", "-seed", "1", "-quality", "95", path}));
        return path;
    }
    ScratchDir dir;
    ImageProc proc;
};

TEST(ImageProcFormat, FormatIdTable) {
    struct Case {
        const wchar_t* ext;
        FormatId id;
    };
    // The lookup ignores case and wants the extension without its dot. "tiff" and "jpe" have no
    // number here although kit saves do write them, so 0 does not by itself mean that a save
    // fails.
    const Case cases[] = {
        {L"bmp", 1},  {L"GIF", 2},  {L"jpg", 3},  {L"jpeg", 3}, {L"Jpeg", 3}, {L"JPEG", 3},
        {L"png", 4},  {L"ico", 5},  {L"tif", 6},  {L"tga", 7},  {L"pcx", 8},  {L"wbmp", 9},
        {L"wmf", 10}, {L"jp2", 11}, {L"jpc", 12}, {L"pgx", 13}, {L"pnm", 14}, {L"ras", 15},
        {L"mng", 17}, {L"ska", 18}, {L"raw", 19}, {L"tiff", 0}, {L"jpe", 0},  {L"pdf", 0},
        {L"heic", 0}, {L"", 0},     {L".jpg", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageProc::GetFormatId(c.ext), c.id) << c.ext;
    EXPECT_EQ(ImageProc::GetFormatIdOfPath(L"/a.b/photo.PNG"), 4);
    EXPECT_EQ(ImageProc::GetFormatIdOfPath(L"/a/noext"), 0);
    // The dot of a folder does not make its file a JPEG, whereas a bare "Jpg" with neither dot nor
    // slash counts as an extension.
    EXPECT_EQ(ImageProc::GetFormatIdOfPath(L"/a.jpg/noext"), 0);
    EXPECT_EQ(ImageProc::GetFormatIdOfPath(L"Jpg"), 3);
}

TEST(ImageProcFormat, SupportTestIsASubstringSearch) {
    struct Case {
        const wchar_t* path;
        bool plain;
        bool withHeic;
    };
    // An extension passes when it occurs anywhere in the list text, so "pg" passes as a part of
    // "jpg", while "tiff" is longer than the "tif" it resembles and fails. A path with no dot at
    // all passes, but in "/p.d/name" the folder's dot counts and the path is refused. The HEIC
    // flag only adds names: no case loses support by it.
    const Case cases[] = {
        {L"/p/a.JPG", true, true},    {L"/p/a.pg", true, true},     {L"/p/noext", true, true},
        {L"/p/a.webp", false, false}, {L"/p/a.tiff", false, false}, {L"/p/a.heic", false, true},
        {L"/p/a.HEVC", false, true},  {L"/p/a.livp", true, true},   {L"/p/a.psd", true, true},
        {L"/p.d/name", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageProc::IsSupportedFile(c.path, false), c.plain) << c.path;
        EXPECT_EQ(ImageProc::IsSupportedFile(c.path, true), c.withHeic) << c.path;
    }
    EXPECT_TRUE(ImageProc::IsHeicFile(L"/p/a.HeIc"));
    EXPECT_TRUE(ImageProc::IsHeicFile(L"/p/a.hevc"));
    EXPECT_FALSE(ImageProc::IsHeicFile(L"/p/a.heif"));
}

TEST_F(ImageProcTest, SettersAndDefaults) {
    EXPECT_EQ(proc.m_nQuality, 100);
    EXPECT_EQ(proc.m_nColorMode, 0);
    EXPECT_FALSE(proc.m_bResizePercent);
    EXPECT_FALSE(proc.m_image.IsValid());
    // Quality does not go above 100, and 0 is a real value rather than a request for the default.
    // The colour mode is stored as given.
    proc.SetQuality(255);
    EXPECT_EQ(proc.m_nQuality, 100);
    proc.SetQuality(0);
    EXPECT_EQ(proc.m_nQuality, 0);
    proc.SetColorMode(7);
    EXPECT_EQ(proc.m_nColorMode, 7);
}

TEST_F(ImageProcTest, GreyRouteWritesGreyInAnyKitFormat) {
    std::string src = MakeJpeg("photo.jpg");
    proc.SetColorMode(static_cast<int>(ColorMode::Gray));
    std::string out = dir.file("grey.png");
    ASSERT_EQ(proc.ConvertImage(W(src), W(out)), 0);
    EXPECT_EQ(Identify(out, "%m %w %h %[colorspace]"), "PNG 64 48 Gray");
    DecodedImage grey = DecodeRgb(out);
    ASSERT_FALSE(grey.Empty());
    // Two corners of different brightness rule out a flat grey picture, which would pass the
    // colour space check above.
    EXPECT_NE(grey.At(0, 0)[0], grey.At(63, 47)[0]);
}

TEST_F(ImageProcTest, BlackWhiteRouteLeavesOnlyTwoValues) {
    std::string src = dir.file("photo.jpg");
    ASSERT_TRUE(RunConvert({"-size", "40x30", "gradient:white-black", src}));
    proc.SetColorMode(static_cast<int>(ColorMode::BlackWhite));
    std::string out = dir.file("bw.png");
    ASSERT_EQ(proc.ConvertImage(W(src), W(out)), 0);
    DecodedImage bw = DecodeRgb(out);
    ASSERT_FALSE(bw.Empty());
    int black = 0, white = 0;
    // The samples are the R, G and B values in a row, so each pixel is counted three times. That
    // does no harm, as the counts are only compared with 0.
    for (unsigned char c : bw.samples) {
        ASSERT_TRUE(c == 0 || c == 255);
        (c ? white : black)++;
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0);
}

TEST_F(ImageProcTest, KitSavesWriteTiffAndJpeUnderTheirOtherNames) {
    // The watermark and resize runs keep a source's own extension; the
    // start page's run does too.
    std::string src = MakeJpeg("photo.jpg");
    proc.m_strWmText = L"";
    proc.m_nResizeW = 32;
    proc.m_nResizeH = 24;
    struct Case {
        const char* route;
        const char* name;
        const char* shown;
    };
    // The first column picks the route: "fallback" and "grey" both go through ConvertImage and
    // differ in the colour mode alone. The resized pictures are 32 x 24, so their size also tells
    // that the intended route ran.
    const Case cases[] = {
        {"fallback", "out.tiff", "TIFF 64 48"}, {"fallback", "out.JPE", "JPEG 64 48"},
        {"grey", "grey.Tiff", "TIFF 64 48"},    {"resize", "small.tiff", "TIFF 32 24"},
        {"resize", "small.jpe", "JPEG 32 24"},  {"watermark", "marked.jpe", "JPEG 64 48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string route = c.route;
        CDuiString out = W(dir.file(c.name));
        // The processor is shared by all rows and keeps its mode, so each row sets it again;
        // otherwise the grey row would colour the ones after it.
        proc.SetColorMode(
            static_cast<int>(route == "grey" ? ColorMode::Gray : ColorMode::Original));
        int result = route == "resize"      ? proc.ResizeImage(W(src), out)
                     : route == "watermark" ? proc.AddWatermark(W(src), out, WatermarkKind::Text)
                                            : proc.ConvertImage(W(src), out);
        ASSERT_EQ(result, 0);
        // The format is read from the content, so a file that merely bears the right extension
        // would not pass.
        EXPECT_EQ(Identify(dir.file(c.name), "%m %w %h"), c.shown);
    }
    // An extension of no format still fails with 1 and writes nothing.
    proc.SetColorMode(static_cast<int>(ColorMode::Original));
    EXPECT_EQ(proc.ConvertImage(W(src), W(dir.file("out.xyz"))), 1);
    EXPECT_EQ(proc.ResizeImage(W(src), W(dir.file("noext"))), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.xyz")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("noext")));
}

TEST_F(ImageProcTest, TrueColorRaisesGreyOnTheFallbackRoute) {
    std::string src = dir.file("grey.jpg");
    ASSERT_TRUE(RunConvert({"-size", "8x8", "gradient:", "-type", "Grayscale", src}));
    std::string out = dir.file("out.png");
    ASSERT_EQ(proc.ConvertImage(W(src), W(out)), 0);
    EXPECT_EQ(Identify(out, "%[type]"), "Grayscale");
    proc.SetColorMode(static_cast<int>(ColorMode::TrueColor));
    ASSERT_EQ(proc.ConvertImage(W(src), W(out)), 0);
    // The pixels are still grey in value, so the check reads the colour type stored in the PNG
    // header, where 2 stands for RGB. The run before it shows that without the mode a grey source
    // stays grey.
    EXPECT_EQ(Identify(out, "%[png:IHDR.color-type-orig]"), "2");
}

TEST_F(ImageProcTest, ASourceThatFailsToLoadNeverWritesTheEarlierPicture) {
    std::string good = MakeJpeg("good.jpg");
    // This run leaves a valid picture in the processor, which a later failed load could save by
    // mistake.
    ASSERT_EQ(proc.ConvertImage(W(good), W(dir.file("one.png"))), 0);
    std::string bad = dir.file("bad.jpg");
    ASSERT_TRUE(WriteFile(bad, "not a picture"));
    // Each colour mode may take another route, and all of them have to report the failed load as
    // 2, both for a file that is no picture and for one that does not exist. The good picture is
    // in memory only when the first pass begins, since a failure frees it.
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        proc.SetColorMode(mode);
        EXPECT_EQ(proc.ConvertImage(W(bad), W(dir.file("two.png"))), 2);
        EXPECT_EQ(proc.ConvertImage(W(dir.file("missing.jpg")), W(dir.file("two.png"))), 2);
        EXPECT_FALSE(std::filesystem::exists(dir.file("two.png")));
        // The earlier picture is freed, not kept blanked.
        EXPECT_FALSE(proc.m_image.IsValid());
    }
}

TEST_F(ImageProcTest, ABareFileNameHasNoSourceExtension) {
    // Without a folder the PNG is not taken by a tool route: it goes by
    // colour mode and target, here the kit's fallback.
    ASSERT_TRUE(RunConvert({"-size", "5x3", "xc:orange", dir.file("photo.png")}));
    // The current folder belongs to the whole process, so both bare names below, source and
    // target, resolve inside the scratch folder.
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(proc.ConvertImage(L"photo.png", L"bare.png"), 0);
    EXPECT_EQ(Identify(dir.file("bare.png"), "%w %h"), "5 3");
}

TEST_F(ImageProcTest, MediaSizeOfPicturesAndOfWhatIsNone) {
    EXPECT_EQ(ImageProc::GetMediaSize(W(MakeJpeg("a.jpg", "300x200"))).width, 300);
    MediaSize size = ImageProc::GetMediaSize(W(MakeJpeg("b.jpg", "31x17")));
    EXPECT_EQ(size.width, 31);
    EXPECT_EQ(size.height, 17);
    std::string text = dir.file("notes.txt");
    ASSERT_TRUE(WriteFile(text, "hello\n"));
    // Splits args at blanks, so no single argument may contain one. The length and the overwrite
    // switch come after the inputs and thus apply to the output: the sine and testsrc sources have
    // no end of their own, and without the 0.2 seconds ffmpeg would not stop.
    auto ffmpeg = [&](const std::string& args, const std::string& name) {
        std::vector<std::string> argv = {"-v", "quiet"};
        std::istringstream words(args);
        for (std::string w; words >> w;) argv.push_back(w);
        for (const char* w : {"-t", "0.2", "-y"}) argv.push_back(w);
        argv.push_back(dir.file(name));
        EXPECT_TRUE(RunToolSucceeds("ffmpeg", argv)) << args;
        return dir.file(name);
    };
    const std::string sine = "-f lavfi -i sine", bars = "-f lavfi -i testsrc=size=160x90";
    std::string audio = ffmpeg(sine, "tone.wav");
    // The order of the -map options fixes the order of the streams. Here stream 0 is the 160 x 90
    // video; in audio-first.mkv the same video is stream 1, and the size read is 0 x 0.
    std::string videoFirst = ffmpeg(bars + " " + sine + " -map 0 -map 1", "video-first.mkv");
    std::string audioFirst = ffmpeg(sine + " " + bars + " -map 0 -map 1", "audio-first.mkv");
    EXPECT_EQ(ImageProc::GetMediaSize(W(videoFirst)).width, 160);
    EXPECT_EQ(ImageProc::GetMediaSize(W(videoFirst)).height, 90);
    std::string pipe = dir.file("pipe.jpg");
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::size_t openBefore = OpenFileCount();
    // Only the first stream counts, and only when it is a video stream; a
    // pipe is not waited on.
    for (const std::string& path :
         {dir.file("missing.jpg"), text, audio, audioFirst, dir.path(), pipe, std::string()}) {
        MediaSize none = ImageProc::GetMediaSize(W(path));
        EXPECT_EQ(none.width, 0) << path;
        EXPECT_EQ(none.height, 0) << path;
    }
    // Each refused path must also close what it opened: one descriptor left behind by any of the
    // seven would raise the count.
    EXPECT_EQ(OpenFileCount(), openBefore);
}

TEST_F(ImageProcTest, HeifSizeIsThePrimaryPictureAsShown) {
    using H = HeifWriter;
    // As libheif's example: brand "mif1" first, two pictures, the second
    // one primary.
    H example("mif1", {"mif1", "heic"});
    // The primary picture is chosen by its item number, not its place: taking the first item would
    // give 640 x 427.
    example.AddItem(20001, "hvc1", {H::HvcC(), H::Ispe(640, 427)});
    example.AddItem(20004, "hvc1", {H::HvcC(), H::Ispe(1280, 854)});
    example.SetPrimary(20004);
    H cropped, turnedFirst, mirrored;
    // A crop is given as fractions, width then height, and the properties apply in their listed
    // order. 64 x 48 cropped to 61/2 x 40/1 is 30.5 x 40, rounded to 31 x 40, and three quarter
    // turns swap it to 40 x 31.
    cropped.AddItem(1, "hvc1", {H::HvcC(), H::Ispe(64, 48), H::Clap(61, 2, 40, 1), H::Irot(3)});
    // Here the turn comes first and makes 48 x 64, then the crop to 21/2 x 40 leaves 11 x 40.
    // Applying the crop first would end at 40 x 11.
    turnedFirst.AddItem(1, "hvc1", {H::HvcC(), H::Ispe(64, 48), H::Irot(1), H::Clap(21, 2, 40, 1)});
    mirrored.AddItem(1, "hvc1", {H::HvcC(), H::Ispe(64, 48), H::Imir(1)});
    struct Case {
        std::string name;
        std::string bytes;
        int width, height;
    };
    std::vector<Case> cases = {
        {"example.heic", example.Bytes(), 1280, 854},
        {"phone.heic", HeifWriter::PhoneGrid(true, false, 1).Bytes(), 700, 1000},
        {"grid-in-media-data.heic", HeifWriter::PhoneGrid(false, true, 2).Bytes(), 1000, 700},
        // Half pixels round up, and a crop listed before a turn is turned.
        {"cropped.heic", cropped.Bytes(), 40, 31},
        {"turned-first.heic", turnedFirst.Bytes(), 11, 40},
        {"mirrored.heic", mirrored.Bytes(), 64, 48},
    };
    // A coded picture by libheif, turned a quarter, brand "mif1" first.
    std::string picture = dir.file("src.png"), coded = dir.file("coded.heic");
    ASSERT_TRUE(RunConvert({"-size", "37x23", "-seed", "3", "plasma:", picture}));
    ASSERT_TRUE(WriteTurnedHeic(picture, coded, 6));
    std::string mif1 = ReadFile(coded);
    // A HEIF file opens with a four-byte box size, then "ftyp", then the main brand at offset 8.
    // Checking this first makes sure that the replacement below hits the brand; it also keeps the
    // length, so the sizes and offsets stored in the file still hold.
    ASSERT_EQ(mif1.substr(4, 8), "ftypheic");
    cases.push_back({"coded.heic", mif1.replace(8, 4, "mif1"), 23, 37});
    for (const Case& c : cases) {
        std::string path = dir.file(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        int width = 0, height = 0;
        // libheif measures the same file first. If its figures differ from the table, the fixture
        // or the expectation is wrong; if only the later checks fail, the fault lies in
        // GetMediaSize.
        ASSERT_TRUE(LibheifPrimarySize(path, width, height)) << c.name;
        EXPECT_EQ(width, c.width) << c.name << " (libheif)";
        EXPECT_EQ(height, c.height) << c.name << " (libheif)";
        // The capture spans just the call under test, so any warning printed while reading a sound
        // file fails the case.
        testing::internal::CaptureStderr();
        MediaSize size = ImageProc::GetMediaSize(W(path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
    }
    // The size comes from the content, whatever the name.
    std::string renamed = dir.file("example.photo");
    ASSERT_TRUE(WriteFile(renamed, example.Bytes()));
    EXPECT_EQ(ImageProc::GetMediaSize(W(renamed)).width, 1280);
    // No size to be read: the readers give up without a word.
    H noExtent("mif1", {"mif1"}), video("isom", {"isom", "mp41"});
    // The two files fail for different reasons: this one names a HEIF brand but records no picture
    // size, while the other has a size of 64 x 48 under brands of ordinary video files.
    noExtent.AddItem(1, "hvc1", {H::HvcC()});
    video.AddItem(1, "hvc1", {H::HvcC(), H::Ispe(64, 48)});
    for (const H& none : {noExtent, video}) {
        std::string path = dir.file("none.heic");
        ASSERT_TRUE(WriteFile(path, none.Bytes()));
        testing::internal::CaptureStderr();
        MediaSize size = ImageProc::GetMediaSize(W(path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(size.width, 0);
        EXPECT_EQ(size.height, 0);
    }
}

TEST_F(ImageProcTest, MediaSizeOfEveryPictureFormatComesFromItsHeader) {
    // CTest runs each case in a process of its own, where nothing loaded
    // FFmpeg before.
    const bool ffmpegBefore = LibraryLoaded("libavformat");
    // The sides differ and neither is a multiple of 8 or 16, so swapped sides or a size padded to
    // whole blocks would show: in 16 x 16 tiles, 37 x 23 takes up 48 x 32.
    std::string ppm = dir.file("src.ppm");
    ASSERT_TRUE(RunConvert({"-size", "37x23", "-seed", "3", "plasma:", ppm}));
    struct Case {
        std::string name;                // written by convert, or specially below
        std::vector<std::string> extra;  // convert options before the name
    };
    const std::vector<Case> made = {
        {"a.jpg", {}},
        {"progressive.jpg", {"-interlace", "JPEG"}},
        {"a.png", {}},
        {"a.gif", {}},
        {"lzw.tif", {"-compress", "lzw"}},
        {"jpeg.tif", {"-compress", "jpeg"}},
        {"tiled.tif", {"-define", "tiff:tile-geometry=16x16"}},
        {"deep.tif", {"-depth", "16", "-compress", "zip"}},
        {"big.tif", {}},  // TIFF64: BigTIFF
        {"a.bmp", {}},
        {"a.ico", {}},
        {"a.tga", {}},
        {"a.pcx", {}},
        {"a.wbmp", {}},
        {"a.jp2", {}},
        {"a.j2k", {}},
        {"a.pgx", {}},
        {"a.ppm", {}},
        {"a.pam", {}},
        {"a.ras", {}},
        {"a.mng", {}},
        {"a.psd", {}},
        {"a.heic", {}},
    };
    std::vector<std::string> paths;
    for (const Case& c : made) {
        std::vector<std::string> args = {ppm};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // A prefix before the path overrides the format that convert would take from the
        // extension, which for .tif is the classic kind.
        args.push_back(c.name == "big.tif" ? "TIFF64:" + dir.file(c.name) : dir.file(c.name));
        ASSERT_TRUE(RunConvert(args)) << c.name;
        paths.push_back(dir.file(c.name));
    }
    // Arithmetic coding, which libavformat does not decode.
    bool ok = false;
    // cjpeg is given no output name and writes the JPEG to its standard output, which RunTool
    // returns as a string.
    std::string arithmetic = RunTool("cjpeg", {"-arithmetic", ppm}, ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(WriteFile(dir.file("arithmetic.jpg"), arithmetic));
    paths.push_back(dir.file("arithmetic.jpg"));
    // A cursor: an icon file of type 2 with a hot spot in place of planes
    // and depth.
    std::string cursor = ReadFile(dir.file("a.ico"));
    cursor[2] = 2;
    // The first directory entry starts at byte 6, and its planes and depth fill bytes 10 to 13,
    // two bytes each with the low one first; the new values are 3 and 4. The length has to be
    // given, because the literal contains zero bytes and would otherwise end after its first
    // character.
    cursor.replace(10, 4, std::string("\x03\x00\x04\x00", 4));
    ASSERT_TRUE(WriteFile(dir.file("a.cur"), cursor));
    paths.push_back(dir.file("a.cur"));
    for (const std::string& path : paths) {
        MediaSize size = ImageProc::GetMediaSize(W(path));
        EXPECT_EQ(size.width, 37) << path;
        EXPECT_EQ(size.height, 23) << path;
    }
    // A photo to be shown turned a quarter has the turned size.
    std::string turned = dir.file("turned.jpg");
    // Orientation 6 asks the viewer for a quarter turn. The stored pixels remain 37 x 23, so the
    // reader has to apply the tag to arrive at 23 x 37.
    ASSERT_TRUE(WriteFile(turned, WithExifOrientation(ReadFile(dir.file("a.jpg")), 6)));
    EXPECT_EQ(ImageProc::GetMediaSize(W(turned)).width, 23);
    EXPECT_EQ(ImageProc::GetMediaSize(W(turned)).height, 37);
    // The size is what loading gives, which for a camera raw is the
    // developed picture.
    std::string raw = dir.file("raw.dng");
    ASSERT_TRUE(WriteFile(raw, MakeDng(40, 30)));
    // The loaded picture itself is the yardstick here, not the 40 x 30 passed to MakeDng, because
    // developing may give another size than the sensor data.
    ASSERT_TRUE(proc.m_image.Load(W(raw)));
    MediaSize rawSize = ImageProc::GetMediaSize(W(raw));
    EXPECT_EQ(rawSize.width, static_cast<int>(proc.m_image.GetWidth()));
    EXPECT_EQ(rawSize.height, static_cast<int>(proc.m_image.GetHeight()));
    // None of this needed FFmpeg's libraries.
    if (!ffmpegBefore) {
        // A library stays mapped once loaded. If the cases share one process, the one that
        // measures .mkv files may have brought it in already, and its presence would then say
        // nothing about the formats here.
        EXPECT_FALSE(LibraryLoaded("libavformat"));
    }
}

}  // namespace
