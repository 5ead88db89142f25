// A route of the image processor against ImageMagick's convert started
// directly on the same file, in alternating runs: what the route adds (the
// launcher, the process layer, the output test) over the tool itself.
//
//   magick_route_bench SOURCE TARGET_EXTENSION [RUNS = 10]
//
// The source's extension picks the route (heic: the HEIC route; png: the
// flatten route; bmp with jpg: the JPEG route; ...); the direct run gives
// convert the same arguments as the route's command text.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/filehelpers.h"
#include "pictrans/imageproc.h"
#include "pictrans/magicktool.h"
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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET_EXTENSION [RUNS]\n", argv[0]);
        return 2;
    }
    // The routes are chosen by the extension after the last folder separator:
    // a bare file name would take another route.
    CDuiString src(win::FromUtf8(std::filesystem::absolute(argv[1]).string()));
    CDuiString dst = src + L".bench." + CDuiString(win::FromUtf8(argv[2]));
    int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    ImageProc proc;
    // The same command text as the route builds (HEIC and raw: plain convert;
    // PNG: flattened; others: the JPEG route's quality).
    CDuiString ext = src.Mid(src.ReverseFind(L'.') + 1);
    CDuiString text = ext.CompareNoCase(L"png") == 0 ? MagickCommand::FlattenOnWhite(src, dst)
                      : ext.CompareNoCase(L"heic") == 0 || ext.CompareNoCase(L"raf") == 0
                          ? MagickCommand::Convert(src, dst)
                          : MagickCommand::JpegQuality(proc.m_nQuality, src, dst);
    std::vector<std::string> direct = DirectArgs(text);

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
    std::remove(win::ToUtf8(dst.str()).c_str());
    double r = Median(routeMs), d = Median(directMs);
    std::printf("%d runs each, alternating\n", runs);
    std::printf("route   median %8.1f ms  best %8.1f ms\n", r,
                *std::min_element(routeMs.begin(), routeMs.end()));
    std::printf("direct  median %8.1f ms  best %8.1f ms\n", d,
                *std::min_element(directMs.begin(), directMs.end()));
    std::printf("overhead of the route: %+.1f %% (medians)\n", (r - d) / d * 100.0);
    return 0;
}
