// The routes with tools folders of the test's making: the probe program is
// copied into a scratch folder, and the tools beside it are what the test
// puts there.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/filehelpers.h"
#include "process/cmdline.h"
#include "process/process.h"
#include "support/capture.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/errors.h"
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
        std::string out = RunAndCapture(start);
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

TEST(MagickTools, EachRouteStartsItsOwnCopyWithItsCommand) {
    ProgramFolder app;
    // Each stand-in notes its folder and arguments, and writes the output.
    for (const char* copy : {"tools", "tools2"})
        app.StandIn(copy,
                    "here=${0%/*}\nprintf '%s|' \"${here##*/}\" \"$@\" > \"$here/../call\"\n"
                    "for last; do :; done\n: > \"$last\"\n");
    std::string png = app.dir.file("p.png");
    ASSERT_TRUE(RunConvert({"-size", "6x4", "xc:red", png}));
    const std::string d = app.dir.file("");
    const struct {
        std::string src, dst, call;
    } cases[] = {
        {d + "a.raf", d + "a.jpg", "tools|convert|" + d + "a.raf|" + d + "a.jpg|"},
        {d + "a.cr2", d + "a.png", "tools|convert|" + d + "a.cr2|-normalize|" + d + "a.png|"},
        {png, d + "p.gif",
         "tools|convert|" + png + "|-thumbnail|6x4|-colorspace|RGB|" + d + "p.gif|"},
        {png, d + "p.bmp",
         "tools2|convert|" + png + "|-background|white|-flatten|-alpha|off|" + d + "p.bmp|"},
        {d + "a.psd", d + "a.png", "tools2|convert|" + d + "a.psd|" + d + "a.png|"},
        {d + "a.bmp", d + "b.jpeg", "tools2|convert|-quality|100%|" + d + "a.bmp|" + d + "b.jpeg|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app.Run("any", c.src, c.dst), 0) << c.src;
        EXPECT_EQ(ReadFile(app.dir.file("call")), c.call);
    }
    // The GIF target: the tool writes a private file, which becomes dst.
    EXPECT_EQ(app.Run("any", d + "a.bmp", d + "a.gif"), 0);
    std::string call = ReadFile(app.dir.file("call"));
    EXPECT_EQ(call.rfind("tools|convert|" + d + "a.bmp|", 0), 0u) << call;
    EXPECT_NE(call.find("/abtmp.gif|"), std::string::npos) << call;
    EXPECT_TRUE(fs::exists(d + "a.gif"));
}

TEST(MagickTools, EveryNameReachesTheToolAsOneArgument) {
    ProgramFolder app;
    app.StandIn("tools",
                "here=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$here/args\"\n: > \"$3\"\n");
    const char* names[] = {"a b.heic", "say \"hi\".heic", "back\\slash\\\".heic", "照片 ü.heic",
                           "$(touch pwned);'.heic"};
    for (const char* name : names) {
        std::string src = app.dir.file(name);
        std::string dst = src + " out.jpg";
        EXPECT_EQ(app.Run("any", src, dst), 0) << name;
        EXPECT_EQ(ReadFile(app.dir.file("tools/args")), "convert\n" + src + "\n" + dst + "\n")
            << name;
    }
    EXPECT_FALSE(fs::exists(app.dir.file("pwned")));
    EXPECT_FALSE(fs::exists("pwned"));
}

// The one slow case: the route's own 20-second limit.
TEST(MagickTools, AToolStillRunningAfterTwentySecondsIsKilledWithWhatItStarted) {
    ProgramFolder app;
    app.StandIn("tools", "sleep 120 &\necho $! > \"$(dirname \"$0\")/child\"\nwait\n");
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(app.Run("rafheic", app.dir.file("slow.raf"), app.dir.file("slow.jpg")), 1);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::seconds(20));
    EXPECT_LT(took, std::chrono::seconds(60));
    pid_t child = std::stoi(ReadFile(app.dir.file("tools/child")));
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string line;
        gone = !std::getline(stat, line) || line.find(") Z") != std::string::npos;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone);
}

}  // namespace
