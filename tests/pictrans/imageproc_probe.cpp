// Runs one route of the image processor and prints its result: the tests
// copy this program into a folder of their own, beside tools folders of
// their making (missing ones, stand-in tools), as the program lies beside
// its own.
#include <cstdio>
#include <string>

#include "pictrans/imageproc.h"
#include "win/text.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::string route = argv[1];
    CDuiString src(win::FromUtf8(argv[2])), dst(win::FromUtf8(argv[3]));
    ImageProc proc;
    int result = 0;
    if (route == "rafheic")
        result = proc.ConvertRafHeic(src, dst);
    else if (route == "pngflatten")
        result = proc.ConvertPngFlatten(src, dst);
    else if (route == "gif")
        result = proc.ConvertToGif(src, dst);
    else if (route == "row") {
        // As a batch run converts a row that has written nothing before.
        proc.SetOwnEarlierOutput({});
        result = proc.ConvertImage(src, dst);
    } else
        result = proc.ConvertImage(src, dst);
    std::printf("%d\n", result);
    return 0;
}
