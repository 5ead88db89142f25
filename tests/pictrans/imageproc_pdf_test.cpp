// PDF output of the image processor: page sizes, the temporary JPEG, and the
// routing of ConvertImage.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "pdftools.h"
#include "pictrans/imageproc.h"
#include "pictrans/pdfproc.h"
#include "support/freshprocess.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/handles.h"
#include "win/text.h"

namespace {

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

// The names in a folder.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The names that appear in a folder while it is watched, whether they stay
// or not.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(m_fd.get(), folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    std::set<std::string> Appeared() {
        std::set<std::string> names;
        alignas(inotify_event) char buf[64 << 10];
        ssize_t n;
        while ((n = read(m_fd.get(), buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                if (event->len) names.insert(event->name);
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    win::UniqueFd m_fd;
};

class ConvertToPdfTest : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override { testing::internal::GetCapturedStdout(); }

    std::string MakeJpeg(const std::string& name, int width, int height) {
        std::string path = dir.file(name);
        EXPECT_TRUE(MakeHalvesJpeg(path, width, height));
        return path;
    }

    ScratchDir dir;
    ImageProc proc;
};

TEST_F(ConvertToPdfTest, PageIsEightAndAHalfInchesWideAndProportional) {
    struct Case {
        int width, height;
        int pageHeight;  // points
    } cases[] = {
        {3888, 2592, 407},  // 8.5 x 5.6666665 inches: 407.99998 points, truncated
        {600, 800, 815},
        {300, 300, 612},
    };
    for (const Case& c : cases) {
        std::string src = MakeJpeg("photo.jpg", c.width, c.height);
        std::string pdf = dir.file("photo.pdf");
        ASSERT_EQ(proc.ConvertToPdf(W(src), W(pdf)), 0) << c.width;
        std::string file = ReadFile(pdf);
        EXPECT_NE(file.find("/MediaBox[0 0 612 " + std::to_string(c.pageHeight) + "]"),
                  std::string::npos)
            << c.width;
        EXPECT_NE(file.find("/Width " + std::to_string(c.width) + "/Height " +
                            std::to_string(c.height) + "/"),
                  std::string::npos)
            << c.width;
        EXPECT_TRUE(ShowsHalvesPage(pdf, 612, c.pageHeight)) << c.width;
    }
}

TEST_F(ConvertToPdfTest, ConvertImageRoutesJpegToPdfAndTheWholePageShowsThePicture) {
    std::string src = dir.file("图 'one'.jpg");
    ASSERT_TRUE(MakeHalvesJpeg(src, 200, 100));
    std::string pdf = dir.file("图 'one'.pdf");
    ASSERT_EQ(proc.ConvertImage(W(src), W(pdf)), 0);
    EXPECT_TRUE(ShowsHalvesPage(pdf, 612, 306));
    // Only the source and the PDF: the temporary JPEG is gone.
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"图 'one'.jpg", "图 'one'.pdf"}));
}

TEST_F(ConvertToPdfTest, TransparencyIsLaidOnWhite) {
    // The left half is red hidden under alpha 0, the right half blue.
    std::string src = dir.file("hidden.png");
    ASSERT_TRUE(RunConvert(
        {"-size",     "100x100", "xc:red", "-alpha",   "set",     "-channel", "A",
         "-evaluate", "set",     "0",      "+channel", "(",       "-size",    "100x100",
         "xc:blue",   "-alpha",  "set",    ")",        "+append", "-define",  "png:color-type=6",
         src}));
    std::string pdf = dir.file("hidden.pdf");
    ASSERT_EQ(proc.ConvertToPdf(W(src), W(pdf)), 0);
    EXPECT_TRUE(ShowsHalvesPage(pdf, 612, 306, 0xFFFFFF, 0x0000FF));
}

TEST_F(ConvertToPdfTest, TheSizeOfTheJpegIsNotReadThroughFfmpeg) {
    // CTest runs each case in a process of its own, where nothing loaded
    // FFmpeg before.
    const bool loadedBefore = ReadFile("/proc/self/maps").find("libavformat") != std::string::npos;
    std::string src = MakeJpeg("photo.jpg", 300, 150);
    ASSERT_EQ(proc.ConvertImage(W(src), W(dir.file("photo.pdf"))), 0);
    EXPECT_TRUE(ShowsHalvesPage(dir.file("photo.pdf"), 612, 306));
    if (!loadedBefore) {
        EXPECT_EQ(ReadFile("/proc/self/maps").find("libavformat"), std::string::npos);
    }
}

TEST_F(ConvertToPdfTest, GreyPictureShowsAsItIs) {
    std::string src = dir.file("grey.jpg");
    ASSERT_TRUE(MakeHalvesJpeg(src, 200, 100, {"-colorspace", "Gray"}));
    std::string pdf = dir.file("grey.pdf");
    ASSERT_EQ(proc.ConvertImage(W(src), W(pdf)), 0);
    // Red and blue in grey.
    EXPECT_TRUE(ShowsHalvesPage(pdf, 612, 306, 0x363636, 0x121212));
}

// The colour modes and the resize page offer PDF too: the kit's routes save
// the picture they made as the PDF route embeds one.
TEST_F(ConvertToPdfTest, KitRoutesIntoPdfWriteTheirPictureAsAPage) {
    // White on the left, blue on the right.
    std::string src = dir.file("halves.jpg");
    ASSERT_TRUE(MakeHalvesJpeg(src, 200, 100, {"-fill", "white", "-draw", "rectangle 0,0 99,99"}));
    proc.m_nResizeW = 100;
    proc.m_nResizeH = 50;
    proc.m_strWmText = L"";
    struct Case {
        const char* route;
        const char* name;
        unsigned left, right;
    };
    const Case cases[] = {
        {"grey", "grey.pdf", 0xFFFFFF, 0x121212},
        {"blackwhite", "bw.PDF", 0xFFFFFF, 0x000000},
        {"resize", "small.pdf", 0xFFFFFF, 0x0000FF},
        {"watermark", "marked.pdf", 0xFFFFFF, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string route = c.route;
        CDuiString out = W(dir.file(c.name));
        proc.SetColorMode(static_cast<int>(route == "grey"         ? ColorMode::Gray
                                           : route == "blackwhite" ? ColorMode::BlackWhite
                                                                   : ColorMode::Original));
        int result = route == "resize"      ? proc.ResizeImage(W(src), out)
                     : route == "watermark" ? proc.AddWatermark(W(src), out, WatermarkKind::Text)
                                            : proc.ConvertImage(W(src), out);
        ASSERT_EQ(result, 0);
        EXPECT_TRUE(ShowsHalvesPage(dir.file(c.name), 612, 306, c.left, c.right));
    }
    // A PDF that cannot be written is a failed save, as for every format.
    EXPECT_EQ(proc.ResizeImage(W(src), W(dir.file("no folder/small.pdf"))), 1);
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"halves.jpg", "grey.pdf", "bw.PDF",
                                                          "small.pdf", "marked.pdf"}));
}

// ImageMagick may not write PDF on this system (its policy forbids it): the
// routes that hand a PDF target to the tool finish through the program's
// own writer, and the page shows the picture.
TEST_F(ConvertToPdfTest, ToolRoutesWriteAPdfThatShowsThePicture) {
    std::string jpeg = MakeJpeg("halves.jpg", 200, 100);
    // A PSD holds its composite picture and its layer: the images of a
    // multi-image source become page files, as for a JPEG target.
    const std::pair<const char*, const char*> cases[] = {
        {"png", "from png.pdf"},
        {"tif", "from tif.pdf"},
        {"heic", "from heic.pdf"},
        {"psd", "from psd-0.pdf"},
    };
    for (const auto& [ext, shown] : cases) {
        std::string src = dir.file(std::string("halves.") + ext);
        ASSERT_TRUE(RunConvert({jpeg, src})) << ext;
        std::string pdf = dir.file(std::string("from ") + ext + ".pdf");
        EXPECT_EQ(proc.ConvertImage(W(src), W(pdf)), 0) << ext;
        EXPECT_TRUE(ShowsHalvesPage(dir.file(shown), 612, 306)) << ext;
    }
    std::string pages = dir.file("pages.tif");
    ASSERT_TRUE(RunConvert({jpeg, jpeg, pages}));
    EXPECT_EQ(proc.ConvertImage(W(pages), W(dir.file("pages.pdf"))), 0);
    EXPECT_TRUE(ShowsHalvesPage(dir.file("pages-0.pdf"), 612, 306));
    EXPECT_TRUE(ShowsHalvesPage(dir.file("pages-1.pdf"), 612, 306));
}

// A kill in the middle leaves nothing in the user's folders: the JPEG
// rendition never lies beside the source, and the PDF appears only under its
// own name, when whole.
TEST_F(ConvertToPdfTest, NothingButThePdfAppearsInTheUsersFolders) {
    ASSERT_EQ(mkdir(dir.file("in").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
    std::string src = dir.file("in/a.jpg");
    ASSERT_TRUE(MakeHalvesJpeg(src, 40, 30));
    FolderWatch in(dir.file("in")), out(dir.file("out"));
    ASSERT_EQ(proc.ConvertImage(W(src), W(dir.file("out/a.pdf"))), 0);
    EXPECT_EQ(in.Appeared(), std::set<std::string>{});
    EXPECT_EQ(out.Appeared(), std::set<std::string>{"a.pdf"});
}

TEST_F(ConvertToPdfTest, UsersFileWithTheTemporaryNameIsKept) {
    std::string src = MakeJpeg("a.jpg", 40, 30);
    ASSERT_TRUE(WriteFile(dir.file("tmplinshiwenjian.jpg"), "the user's own file"));
    ASSERT_EQ(proc.ConvertToPdf(W(src), W(dir.file("a.pdf"))), 0);
    EXPECT_EQ(ReadFile(dir.file("tmplinshiwenjian.jpg")), "the user's own file");
    EXPECT_EQ(Listing(dir.path()),
              (std::set<std::string>{"a.jpg", "a.pdf", "tmplinshiwenjian.jpg"}));
}

TEST_F(ConvertToPdfTest, FailuresLeaveNoTemporaryFile) {
    std::string good = MakeJpeg("good.jpg", 40, 30);
    ASSERT_TRUE(WriteFile(dir.file("bad.jpg"), "not a picture"));
    // The work image still holds the good picture; it must not stand in.
    ASSERT_EQ(proc.ConvertToPdf(W(good), W(dir.file("good.pdf"))), 0);
    EXPECT_EQ(proc.ConvertToPdf(W(dir.file("bad.jpg")), W(dir.file("bad.pdf"))), kPdfNotMade);
    EXPECT_EQ(proc.ConvertToPdf(W(dir.file("missing.jpg")), W(dir.file("m.pdf"))), kPdfNotMade);
    EXPECT_EQ(proc.ConvertToPdf(W(good), W(dir.file("no folder/good.pdf"))), kPdfNotOpened);
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"bad.jpg", "good.jpg", "good.pdf"}));
}

// Runs the conversion in a child that cannot write to the source's folder:
// as root, the child becomes nobody, for whom a 0555 folder is closed.
TEST_F(ConvertToPdfTest, UnwritableSourceFolderUsesThePrivateTemporaryFolder) {
    // The child must make its own work folder under its own TMPDIR: one
    // that this process made before would be the parent's.
    if (!RunsAlone()) return;
    const std::string src = dir.file("ro/a.jpg");
    const std::string out = dir.file("out/");
    const std::string tmp = dir.file("tmp/");
    for (const std::string& folder : {dir.file("ro"), out, tmp})
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_TRUE(MakeHalvesJpeg(src, 40, 30));
    for (const std::string& path : {dir.path(), out, tmp}) chmod(path.c_str(), 0777);
    chmod(dir.file("ro").c_str(), 0555);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        if (access(dir.file("ro").c_str(), W_OK) == 0) _exit(101);
        setenv("TMPDIR", tmp.c_str(), 1);
        ImageProc child_proc;
        _exit(child_proc.ConvertToPdf(W(src), W(out + "a.pdf")));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(ShowsHalvesPage(out + "a.pdf", 612, 459));
    EXPECT_EQ(Listing(dir.file("ro")), std::set<std::string>{"a.jpg"});
    // The private folder is left empty.
    for (auto& e : std::filesystem::recursive_directory_iterator(tmp))
        EXPECT_TRUE(e.is_directory()) << e.path();
}

}  // namespace
