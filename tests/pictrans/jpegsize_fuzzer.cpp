// libFuzzer target for the JPEG frame-header scan: `make fuzz` builds it with
// clang and runs it under AddressSanitizer.
#include <cstddef>
#include <cstdint>

#include "pictrans/pdfproc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    WORD width = 0;
    WORD height = 0;
    PdfProc::GetJpegSize(data, static_cast<int>(size), width, height);
    return 0;
}
