// A route of the image processor against ImageMagick's convert started
// directly on the same file, in alternating runs: what the route adds (the
// launcher, the process layer, the output check) over the tool itself; then
// the output check alone on the route's output, and beside it the whole
// decode that the check replaced.
//
//   magick_route_bench SOURCE TARGET_EXTENSION [RUNS = 10]
//   magick_route_bench --once SOURCE TARGET
//
// The source's extension picks the route (heic: the HEIC route; png: the
// flatten route; tif: the TIFF route; jpg or bmp with jpg: the JPEG
// route; ...); the direct run gives convert the same arguments as the
// route's command text. --once converts SOURCE to TARGET through the route
// and exits with its result, for timing the whole program from outside.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pictrans/imageproc.h"
#include "pictrans/magicktool.h"
#include "pictrans/picturestructure.h"
#include "process/cmdline.h"
#include "win/text.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// convert with the arguments of the route's command text, started directly.
bool RunDirect(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/usr/bin/convert", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> DirectArgs(const CDuiString& text) {
    std::vector<std::string> args;
    for (const auto& a : win::SplitCommandLine(text.str())) args.push_back(win::ToUtf8(a));
    args[0] = "convert";
    args.erase(args.begin() + 1);  // the launcher's subcommand
    return args;
}

// The command text that the route of src builds for a JPEG target.
CDuiString RouteText(const ImageProc& proc, const CDuiString& src, const CDuiString& dst) {
    CDuiString ext = src.Mid(src.ReverseFind(L'.') + 1);
    MagickFinish jpeg;
    jpeg.onWhite = true;
    if (ext.CompareNoCase(L"png") == 0) return MagickCommand::FlattenOnWhite(src, dst);
    if (ext.CompareNoCase(L"heic") == 0 || ext.CompareNoCase(L"raf") == 0 ||
        ext.CompareNoCase(L"tif") == 0 || ext.CompareNoCase(L"psd") == 0)
        return MagickCommand::Convert(src, dst, jpeg);
    return MagickCommand::JpegQuality(proc.m_nQuality, src, dst);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median time of runs calls of what.
double MedianMs(int runs, const std::function<void()>& what) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        what();
        ms.push_back(Ms(Clock::now() - t0));
    }
    return Median(ms);
}

// The check as the route makes it, and the decode it replaced.
void TimeOutputCheck(const CDuiString& output, int runs) {
    const std::string path = win::ToUtf8(output.str());
    double check = MedianMs(runs, [&] {
        if (ReadPictureFileStructure(path) != PictureStructure::Whole)
            std::fprintf(stderr, "the output is not read as whole\n");
    });
    double decode = MedianMs(std::max(1, runs / 5), [&] {
        CxImage picture(CXIMAGE_FORMAT_UNKNOWN);
        picture.Load(output, CXIMAGE_FORMAT_UNKNOWN);
    });
    std::printf("output check %8.1f ms (a whole decode: %.1f ms)\n", check, decode);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0) {
        ImageProc proc;
        return proc.ConvertImage(CDuiString(win::FromUtf8(argv[2])),
                                 CDuiString(win::FromUtf8(argv[3])));
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s SOURCE TARGET_EXTENSION [RUNS]\n"
                     "       %s --once SOURCE TARGET\n",
                     argv[0], argv[0]);
        return 2;
    }
    // The routes are chosen by the extension after the last folder separator:
    // a bare file name would take another route.
    CDuiString src(win::FromUtf8(std::filesystem::absolute(argv[1]).string()));
    CDuiString dst = src + L".bench." + CDuiString(win::FromUtf8(argv[2]));
    int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    ImageProc proc;
    std::vector<std::string> direct = DirectArgs(RouteText(proc, src, dst));

    std::vector<double> routeMs, directMs;
    // Run 0 warms the caches up; the order swaps every run, so that neither
    // side always finds the other's output file in place.
    for (int i = 0; i <= runs; ++i) {
        int result = 0;
        bool ok = true;
        double route = 0, plain = 0;
        for (int side = 0; side < 2; ++side) {
            auto t0 = Clock::now();
            if ((side + i) % 2 == 0)
                result = proc.ConvertImage(src, dst), route = Ms(Clock::now() - t0);
            else
                ok = RunDirect(direct), plain = Ms(Clock::now() - t0);
        }
        if (result != 0 || !ok) {
            std::fprintf(stderr, "conversion failed (route %d, direct %s)\n", result,
                         ok ? "ok" : "failed");
            return 1;
        }
        if (i == 0) continue;
        routeMs.push_back(route);
        directMs.push_back(plain);
    }
    // The last run's output, whichever side wrote it: the same picture.
    TimeOutputCheck(dst, runs);
    std::remove(win::ToUtf8(dst.str()).c_str());
    // Each run's two sides ran back to back: their ratio holds when the
    // machine's load drifts between runs.
    std::vector<double> ratios;
    for (size_t i = 0; i < routeMs.size(); ++i) ratios.push_back(routeMs[i] / directMs[i]);
    double r = Median(routeMs), d = Median(directMs);
    std::printf("%d runs each, alternating\n", runs);
    std::printf("route   median %8.1f ms  best %8.1f ms\n", r,
                *std::min_element(routeMs.begin(), routeMs.end()));
    std::printf("direct  median %8.1f ms  best %8.1f ms\n", d,
                *std::min_element(directMs.begin(), directMs.end()));
    std::printf("route / direct: median of the runs' ratios %.3f (%.3f to %.3f)\n",
                Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
