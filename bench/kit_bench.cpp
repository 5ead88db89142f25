// One conversion through the image processor, as a conversion run does it:
//   kit_bench bmp SOURCE TARGET.bmp        JPEG to BMP (the kit's fallback route)
//   kit_bench grey-png SOURCE TARGET.png   grey PNG (the grey route)
//   kit_bench resize-50 SOURCE TARGET.jpg  half size, nearest pixel, quality 90
//   kit_bench watermark SOURCE TARGET.jpg  a text watermark, quality 90
// Exits with the engine's result code.
#include <cstdio>
#include <cstring>

#include "pictrans/imageproc.h"
#include "win/text.h"

namespace {

constexpr std::uint8_t kQuality = 90;

int Run(const char* op, const CDuiString& src, const CDuiString& dst) {
    ImageProc proc;
    proc.SetQuality(kQuality);
    if (std::strcmp(op, "bmp") == 0) return proc.ConvertImage(src, dst);
    if (std::strcmp(op, "grey-png") == 0) {
        proc.SetColorMode(static_cast<int>(ColorMode::Gray));
        return proc.ConvertImage(src, dst);
    }
    if (std::strcmp(op, "resize-50") == 0) {
        proc.m_bResizePercent = true;
        proc.m_nResizeW = 50;
        return proc.ResizeImage(src, dst);
    }
    if (std::strcmp(op, "watermark") == 0) {
        proc.m_strWmText = L"Pictrans 水印";
        proc.m_strFontName = L"DejaVu Sans";
        proc.m_nFontSize = 72;
        proc.m_clrText = 0x0000FF;
        proc.m_nMarginX = 0;
        proc.m_nMarginY = 0;
        proc.m_nPosX = 34;
        proc.m_nPosY = 34;
        return proc.AddWatermark(src, dst, WatermarkKind::Text);
    }
    std::fprintf(stderr, "unknown operation %s\n", op);
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kit_bench bmp|grey-png|resize-50|watermark SOURCE TARGET\n");
        return 64;
    }
    return Run(argv[1], CDuiString(win::FromUtf8(argv[2])), CDuiString(win::FromUtf8(argv[3])));
}
