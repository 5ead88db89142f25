// Time per ImageProc::GetMediaSize call, as the file list reads one size
// per added row:
//   mediasize_bench [CALLS = 1000] FILE...
// Prints each file's size and the mean time of a call on it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pictrans/imageproc.h"
#include "win/text.h"

int main(int argc, char** argv) {
    int first = 1;
    long calls = 1000;
    if (argc > 1 && std::strspn(argv[1], "0123456789") == std::strlen(argv[1])) {
        calls = std::strtol(argv[1], nullptr, 10);
        first = 2;
    }
    if (first >= argc || calls < 1) {
        std::fprintf(stderr, "usage: mediasize_bench [CALLS] FILE...\n");
        return 64;
    }
    for (int i = first; i < argc; ++i) {
        CDuiString path(win::FromUtf8(argv[i]));
        MediaSize size = ImageProc::GetMediaSize(path);  // warm-up, loads what it needs
        auto start = std::chrono::steady_clock::now();
        for (long n = 0; n < calls; ++n) size = ImageProc::GetMediaSize(path);
        std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        std::printf("%s: %d x %d, %.1f us per call\n", argv[i], size.width, size.height,
                    spent.count() / static_cast<double>(calls));
    }
    return 0;
}
