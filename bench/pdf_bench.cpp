// Converts one picture to PDF the way a conversion run does, by the route
// its extension picks (a JPEG through the kit, a PNG or TIFF through the
// tool and then the program's PDF writer):
//   pdf_bench SOURCE TARGET.pdf
// Exits with the engine's result (0 when the PDF was written).
#include <cstdio>

#include "pictrans/imageproc.h"
#include "win/text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pdf_bench SOURCE TARGET.pdf\n");
        return 2;
    }
    ImageProc proc;
    return proc.ConvertImage(CDuiString(win::FromUtf8(argv[1])),
                             CDuiString(win::FromUtf8(argv[2])));
}
