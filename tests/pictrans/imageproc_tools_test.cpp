// The routes with tools folders of the test's making: the probe program is
// copied into a scratch folder, and the tools beside it are what the test
// puts there.
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/filehelpers.h"
#include "process/cmdline.h"
#include "process/process.h"
#include "support/capture.h"
#include "support/isolatedhome.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/errors.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace fs = std::filesystem;

namespace {

class ProgramFolder {
public:
    ProgramFolder() {
        fs::copy_file(win::ToUtf8(GetExeDir().str()) + "imageproc_probe", dir.file("probe"));
    }
    // A tools folder whose launcher is the given script.
    void StandIn(const std::string& copy, const std::string& script) {
        fs::create_directory(dir.file(copy));
        ASSERT_TRUE(WriteFile(dir.file(copy + "/magick"), "#!/bin/sh\n" + script));
        chmod(dir.file(copy + "/magick").c_str(), 0755);
    }
    // The real launcher, as the build puts it beside the program.
    void RealTools(const std::string& copy) {
        fs::create_directory_symlink(win::ToUtf8(GetExeDir().str()) + copy, dir.file(copy));
    }
    int Run(const std::string& route, const std::string& src, const std::string& dst) {
        win::ProcessStart start;
        start.application = dir.wfile("probe");
        start.commandLine = win::FromUtf8("probe " + route + " ") +
                            win::QuoteArgument(win::FromUtf8(src)) + L" " +
                            win::QuoteArgument(win::FromUtf8(dst));
        // The last line: the PDF writer prints its own lines before it.
        std::string out = RunAndCapture(start);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        out = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
        return out.empty() ? -9999 : std::stoi(out);
    }
    ScratchDir dir;
};

TEST(MagickTools, AMissingCopyFailsWithThePathCodeWhileTheOtherWorks) {
    ProgramFolder app;
    app.RealTools("tools2");
    std::string png = app.dir.file("in.png");
    ASSERT_TRUE(RunConvert({"-size", "8x8", "xc:red", png}));
    EXPECT_EQ(app.Run("rafheic", png, app.dir.file("a.jpg")),
              static_cast<int>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(app.Run("gif", png, app.dir.file("a.gif")), static_cast<int>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(app.Run("pngflatten", png, app.dir.file("b.jpg")), 0);
    EXPECT_EQ(Identify(app.dir.file("b.jpg"), "%m"), "JPEG");
}

// A stand-in that notes its folder, arguments, current folder and
// MAGICK_TMPDIR, and writes a real picture as its output (its last
// argument), so that the route has something whole to put in place.
const char* kRecordingTool =
    "here=${0%/*}\nprintf '%s|' \"${here##*/}\" \"$@\" > \"$here/../call\"\n"
    "printf '%s\\n%s\\n' \"$PWD\" \"$MAGICK_TMPDIR\" > \"$here/../where\"\n"
    "for last; do :; done\ncp \"$here/../picture.png\" \"$last\"\n";

class StandInTools : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* copy : {"tools", "tools2"}) app.StandIn(copy, kRecordingTool);
        ASSERT_TRUE(RunConvert({"-size", "6x4", "xc:red", app.dir.file("picture.png")}));
    }
    // A source of the given name; the stand-in never reads it.
    std::string Source(const std::string& name) {
        EXPECT_TRUE(WriteFile(app.dir.file(name), "source")) << name;
        return app.dir.file(name);
    }
    ProgramFolder app;
};

TEST_F(StandInTools, EachRouteStartsItsOwnCopyOnNeutralNamesInAWorkFolder) {
    const std::string d = app.dir.file("");
    const std::string png = app.dir.file("picture.png");
    const struct {
        std::string src, dst, call;
    } cases[] = {
        // A JPEG target lays transparent parts on white.
        {Source("a.raf"), d + "a.jpg",
         "tools|convert|in.raf|-auto-orient|-background|white|-alpha|remove|-quality|100|out.jpg|"},
        {Source("a.cr2"), d + "a.png", "tools|convert|in.cr2|-auto-orient|-normalize|out.png|"},
        {png, d + "p.gif",
         "tools|convert|in.png|-auto-orient|-thumbnail|6x4|-colorspace|RGB|out.gif|"},
        {png, d + "p.bmp",
         "tools2|convert|in.png|-auto-orient|+repage|-background|white|-flatten|-alpha|off|"
         "out.bmp|"},
        {Source("a.psd"), d + "a.png", "tools2|convert|in.psd|-auto-orient|out.png|"},
        {Source("b.psd"), d + "b.JPG",
         "tools2|convert|in.psd|-auto-orient|-background|white|-alpha|remove|-quality|100|"
         "out.JPG|"},
        {Source("a.bmp"), d + "b.jpeg",
         "tools2|convert|-quality|100%|in.bmp|-auto-orient|-background|white|-alpha|remove|"
         "out.jpeg|"},
        // The GIF target's own work name.
        {Source("c.bmp"), d + "c.gif", "tools|convert|in.bmp|-auto-orient|abtmp.gif|"},
    };
    const std::string work = win::ToUtf8(win::PrivateTempDir()) + "run-";
    for (const auto& c : cases) {
        ASSERT_EQ(app.Run("any", c.src, c.dst), 0) << c.src;
        EXPECT_EQ(ReadFile(app.dir.file("call")), c.call);
        EXPECT_EQ(Identify(c.dst, "%m %wx%h"), "PNG 6x4") << c.dst;
        // The tool ran in a work folder of the probe's, which is gone now,
        // and kept its own temporary files there.
        std::istringstream where(ReadFile(app.dir.file("where")));
        std::string cwd, tmp;
        std::getline(where, cwd);
        std::getline(where, tmp);
        EXPECT_EQ(cwd.rfind(work, 0), 0u) << cwd;
        EXPECT_NE(cwd.find("/magick-"), std::string::npos) << cwd;
        EXPECT_EQ(tmp + (tmp.ends_with('/') ? "" : "/"), cwd + "/");
        EXPECT_FALSE(fs::exists(cwd)) << cwd;
    }
}

// Where other files hold the names of a finished set, the set takes the
// next free name: the tool runs once, however many names are tried.
TEST_F(StandInTools, ATakenNameDoesNotStartTheToolAgain) {
    app.StandIn(
        "tools2",
        "here=${0%/*}\necho run >> \"$here/../calls\"\nfor last; do :; done\n"
        "for page in 0 1; do cp \"$here/../picture.png\" \"${last%.*}-$page.${last##*.}\"; done\n");
    const std::string src = Source("scan.tif");
    const std::string out = app.dir.file("out/");
    ASSERT_TRUE(fs::create_directory(out));
    const char* decoys[] = {"y-0.jpg", "y (1)-1.jpg", "y (2).jpg"};
    for (const char* name : decoys) ASSERT_TRUE(WriteFile(out + name, "decoy"));
    ASSERT_EQ(app.Run("row", src, out + "y.jpg"), 0);
    EXPECT_EQ(ReadFile(app.dir.file("calls")), "run\n");
    for (const char* page : {"y (3)-0.jpg", "y (3)-1.jpg"})
        EXPECT_EQ(Identify(out + page, "%m"), "PNG") << page;
    for (const char* name : decoys) EXPECT_EQ(ReadFile(out + name), "decoy") << name;
}

// The PNG-to-GIF route measures its source from the header, without
// decoding it: here only the header is whole.
TEST_F(StandInTools, PngToGifTakesTheSizeFromTheHeader) {
    std::string whole = app.dir.file("whole.png");
    ASSERT_TRUE(RunConvert({"-size", "300x200", "-seed", "1", "plasma:", whole}));
    std::string png = app.dir.file("cut.png");
    ASSERT_TRUE(WriteFile(png, ReadFile(whole).substr(0, 200)));
    EXPECT_EQ(app.Run("any", png, app.dir.file("cut.gif")), 0);
    EXPECT_NE(ReadFile(app.dir.file("call")).find("|-thumbnail|300x200|"), std::string::npos);
    // No header, no size: the route's own code, and no tool started.
    ASSERT_TRUE(WriteFile(png, "\x89PNG\r\n"));
    std::filesystem::remove(app.dir.file("call"));
    EXPECT_EQ(app.Run("any", png, app.dir.file("none.gif")), 33);
    EXPECT_FALSE(std::filesystem::exists(app.dir.file("call")));
}

// Empty, cut short, or no picture at all: a tool that exits 0 without a
// whole output fails its route, and dst stays as it was. Among them, files
// cut at their very end, whose first picture still decodes: a GIF of two
// frames without its trailer (what a tool ended while writing leaves), a
// multi-page TIFF.
TEST_F(StandInTools, AnOutputThatIsNoWholePictureFailsTheRoute) {
    const std::string jpg = app.dir.file("whole.jpg");
    ASSERT_TRUE(RunConvert({"-size", "64x48", "plasma:", jpg}));
    ASSERT_TRUE(RunConvert({jpg, "(", "+clone", "-negate", ")", "+dither", "-colors", "255",
                            app.dir.file("two.gif")}));
    ASSERT_TRUE(RunConvert(
        {jpg, "(", "+clone", "-negate", ")", "(", "+clone", ")", app.dir.file("three.tif")}));
    const std::string whole = ReadFile(jpg);
    const std::string gif = ReadFile(app.dir.file("two.gif"));
    const std::string tif = ReadFile(app.dir.file("three.tif"));
    const std::pair<const char*, std::string> outputs[] = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"text", "convert: no images defined"},
        {"icon without images", std::string("\0\0\1\0\0\0", 6)},
        {"GIF without its trailer", gif.substr(0, gif.size() - 1)},
        {"TIFF without its last bytes", tif.substr(0, tif.size() - 1)},
        {"JPEG without its end marker", whole.substr(0, whole.size() - 2)},
        // What the tool leaves when it cannot read its source: every block
        // there, a screen and a frame of 0 x 0.
        {"GIF of no pixels", std::string("GIF89a\0\0\0\0\0\0\0"
                                         ",\0\0\0\0\0\0\0\0\0\2\2\x44\x01\0;",
                                         29)},
    };
    const std::string d = app.dir.file("");
    const struct {
        std::string src, dst;
        int failed;
    } routes[] = {
        {Source("a.heic"), d + "a.jpg", 1},
        {Source("a.tif"), d + "b.png", 1},
        {Source("a.bmp"), d + "c.jpg", -1},
        {Source("b.bmp"), d + "d.gif", -1},
        {app.dir.file("picture.png"), d + "e.bmp", 1},
    };
    for (const auto& [what, bytes] : outputs) {
        ASSERT_TRUE(WriteFile(app.dir.file("picture.png"), bytes));
        for (const auto& r : routes) {
            ASSERT_TRUE(WriteFile(r.dst, "earlier"));
            EXPECT_EQ(app.Run("any", r.src, r.dst), r.failed) << what << " " << r.dst;
            EXPECT_EQ(ReadFile(r.dst), "earlier") << what << " " << r.dst;
        }
    }
}

// A link planted at the output name is replaced by the output; the file it
// points to is never written.
TEST_F(StandInTools, LinksAtOutputNamesAreReplacedNotWrittenThrough) {
    ASSERT_TRUE(WriteFile(app.dir.file("victim"), "precious"));
    const std::string d = app.dir.file("");
    const std::pair<std::string, std::string> cases[] = {
        {Source("a.heic"), d + "a.jpg"}, {Source("a.cr2"), d + "b.png"},
        {Source("a.tif"), d + "c.png"},  {Source("a.bmp"), d + "d.jpg"},
        {Source("b.bmp"), d + "e.gif"},  {app.dir.file("picture.png"), d + "f.bmp"},
        {Source("c.heic"), d + "g.pdf"},
    };
    for (const auto& [src, dst] : cases) {
        ASSERT_EQ(symlink(app.dir.file("victim").c_str(), dst.c_str()), 0);
        EXPECT_EQ(app.Run("any", src, dst), 0) << dst;
        struct stat st {};
        ASSERT_EQ(lstat(dst.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << dst;
        EXPECT_EQ(ReadFile(app.dir.file("victim")), "precious") << dst;
    }
}

// A pipe would hold the tool (and the routes without a limit) for ever.
TEST_F(StandInTools, SourcesThatAreNoRegularFilesAreRefusedBeforeAToolStarts) {
    const std::string d = app.dir.file("");
    ASSERT_EQ(mkfifo(app.dir.file("x.tif").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(app.dir.file("y.bmp").c_str(), 0600), 0);
    fs::create_directory(app.dir.file("z.heic"));
    const struct {
        std::string src, dst;
        int failed;
    } cases[] = {
        {d + "x.tif", d + "x.jpg", 1},
        {d + "y.bmp", d + "y.jpg", -1},
        {d + "z.heic", d + "z.jpg", 1},
        {"/dev/zero", d + "zero.gif", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app.Run("any", c.src, c.dst), c.failed) << c.src;
        EXPECT_FALSE(fs::exists(c.dst)) << c.src;
    }
    EXPECT_FALSE(fs::exists(app.dir.file("call")));
}

// Whether the process has ended, within 30 s: a loaded machine may take
// seconds to deliver a kill and run the exit of a process.
bool Gone(pid_t pid) {
    for (int i = 0; i < 1500; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.find(") Z") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The program killed in the middle of a LIVP package: its tool dies with it,
// and the next start removes the work folders it left.
TEST(MagickTools, AKilledProgramLeavesNoToolAndNoWorkFolderBehind) {
    ProgramFolder app;
    app.StandIn(
        "tools",
        "here=${0%/*}\npwd > \"$here/../cwd.tmp\"\nmv \"$here/../cwd.tmp\" \"$here/../cwd\"\n"
        "echo $$ > \"$here/../pid.tmp\"\nmv \"$here/../pid.tmp\" \"$here/../pid\"\n"
        "exec sleep 60\n");
    ASSERT_TRUE(RunConvert({"-size", "6x4", "xc:red", app.dir.file("IMG_1.heic")}));
    ASSERT_TRUE(RunToolSucceeds(
        "zip", {"-j", "-q", app.dir.file("photo.livp"), app.dir.file("IMG_1.heic")}));
    win::ProcessStart start;
    start.application = app.dir.wfile("probe");
    start.commandLine =
        L"probe any " + app.dir.wfile("photo.livp") + L" " + app.dir.wfile("photo.jpg");
    win::Process probe;
    ASSERT_EQ(win::CreateProcess(start, probe), 0u);
    for (int i = 0; i < 1500 && !fs::exists(app.dir.file("pid")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(app.dir.file("pid")));
    const pid_t tool = std::stoi(ReadFile(app.dir.file("pid")));
    std::string cwd = ReadFile(app.dir.file("cwd"));
    ASSERT_FALSE(cwd.empty());
    cwd.pop_back();
    const fs::path runFolder = fs::path(cwd).parent_path();
    ASSERT_EQ(runFolder.filename().string().rfind("run-", 0), 0u) << runFolder;
    ASSERT_TRUE(fs::exists(runFolder));

    kill(probe.Id(), SIGKILL);
    ASSERT_TRUE(WaitForExit(probe, "the killed probe"));
    EXPECT_TRUE(Gone(tool));
    win::RemoveStaleTempDirs();
    EXPECT_FALSE(fs::exists(runFolder));
}

TEST_F(StandInTools, NamesNeverReachTheToolAndTheOutputLandsAtTheExactName) {
    const char* names[] = {"a b.heic",
                           "say \"hi\".heic",
                           "back\\slash\\\".heic",
                           "照片 ü.heic",
                           "$(touch pwned);'.heic",
                           "a[1]*?{b,c}.heic",
                           "photo%d.heic",
                           "%[fx:1+1].heic",
                           "png:x.heic",
                           "@list.heic",
                           "a\xff.heic"};
    for (const char* name : names) {
        std::string src = Source(name);
        std::string dst = src + " [1]%d.png";
        EXPECT_EQ(app.Run("any", src, dst), 0) << name;
        EXPECT_EQ(ReadFile(app.dir.file("call")), "tools|convert|in.heic|-auto-orient|out.png|")
            << name;
        EXPECT_EQ(ReadFile(dst), ReadFile(app.dir.file("picture.png"))) << name;
    }
    EXPECT_FALSE(fs::exists(app.dir.file("pwned")));
    EXPECT_FALSE(fs::exists("pwned"));
}

// The one slow case: the route's own 20-second limit. A tool ended there
// fails its route even when its output looks whole (a GIF that a tool
// still writing would have given more frames); the killed tool takes what
// it started with it, and its output and temporary files go with the work
// folder.
TEST(MagickTools, AToolStillRunningAtItsLimitFailsItsRouteAndIsKilledWithWhatItStarted) {
    ProgramFolder app;
    app.StandIn("tools",
                "here=${0%/*}\nfor last; do :; done\ncp \"$here/../whole.gif\" \"$last\"\n"
                ": > \"$MAGICK_TMPDIR/magick-cache\"\necho \"$MAGICK_TMPDIR\" > \"$here/tmpdir\"\n"
                "sleep 120 &\necho $! > \"$here/child\"\nwait\n");
    ASSERT_TRUE(RunConvert({"-size", "16x12", "xc:red", "(", "+clone", "-negate", ")", "+dither",
                            "-colors", "2", app.dir.file("whole.gif")}));
    ASSERT_TRUE(WriteFile(app.dir.file("pages.tiff"), "three pages"));
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(app.Run("any", app.dir.file("pages.tiff"), app.dir.file("pages.gif")), -1);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::seconds(20));
    EXPECT_LT(took, std::chrono::seconds(60));
    EXPECT_FALSE(fs::exists(app.dir.file("pages.gif")));
    std::string tmpdir = ReadFile(app.dir.file("tools/tmpdir"));
    ASSERT_FALSE(tmpdir.empty());
    tmpdir.pop_back();
    EXPECT_FALSE(fs::exists(tmpdir + "/magick-cache")) << tmpdir;
    EXPECT_TRUE(Gone(std::stoi(ReadFile(app.dir.file("tools/child")))));
}

// Another user's folder at the private temporary folder's name (one that
// everyone may write stands for it when the test is not root): the routes
// work in a folder of the user's own, and put nothing in that one.
TEST(MagickTools, RoutesWorkWhereAnotherUserTookTheTemporaryFolder) {
    IsolatedHome home;
    const std::string squat = home.temp() + "/pictrans-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(squat.c_str(), 0700), 0);
    ASSERT_EQ(chmod(squat.c_str(), 0777), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(squat.c_str(), 65534, 65534), 0);
    }
    ProgramFolder app;
    app.RealTools("tools");
    app.RealTools("tools2");
    const std::string d = app.dir.file("");
    ASSERT_TRUE(RunConvert({"-size", "16x12", "xc:red", d + "in.png"}));
    ASSERT_TRUE(RunConvert({"-size", "16x12", "xc:blue", d + "in.jpg"}));
    ASSERT_TRUE(RunConvert({"-size", "16x12", "xc:green", d + "in.bmp"}));
    const struct {
        std::string src, dst, magic;
    } cases[] = {
        {d + "in.png", d + "a.jpg", "\xff\xd8\xff"},
        {d + "in.jpg", d + "b.pdf", "%PDF-"},
        {d + "in.bmp", d + "c.gif", "GIF8"},
        {d + "in.jpg", d + "d.jpg", "\xff\xd8\xff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app.Run("any", c.src, c.dst), 0) << c.dst;
        EXPECT_EQ(ReadFile(c.dst).substr(0, c.magic.size()), c.magic) << c.dst;
    }
    EXPECT_TRUE(fs::is_empty(squat));
}

}  // namespace
