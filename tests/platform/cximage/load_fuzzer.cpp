// libFuzzer target for the kit's loading. Built once per format (KIT_FORMAT,
// the kit's format number) so that each target spends its time in one
// decoder, and once with 0, which also runs the detection from the bytes.
// The header reading that the file list uses runs first on every input, and
// the look at how a TIFF or PSD stores its colours that the routes make.
// Inputs live in an anonymous in-memory file, never on disk. `make fuzz`
// builds the targets with clang and runs them under AddressSanitizer and
// UndefinedBehaviorSanitizer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "cximage/cximage.h"
#include "win/text.h"

#ifndef KIT_FORMAT
#define KIT_FORMAT 0
#endif

namespace {

// Pictures the header claims larger than this are not decoded: the decoders
// bound them anyway, and allocating them only slows the search.
constexpr std::uint64_t kMaxFuzzPixels = 1u << 22;

// The in-memory file and the path through which the codecs open it.
struct MemoryFile {
    int fd = memfd_create("kitload", MFD_CLOEXEC);
    std::wstring path = win::FromUtf8("/proc/self/fd/" + std::to_string(fd));
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const MemoryFile file;
    if (file.fd < 0 || ftruncate(file.fd, 0) != 0 ||
        pwrite(file.fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    CxImage::StoresAlphaOutsideRgb(file.path.c_str());
    DWORD width = 0, height = 0;
    if (CxImage::ReadSize(file.path.c_str(), width, height, KIT_FORMAT) &&
        std::uint64_t{width} * height > kMaxFuzzPixels)
        return 0;
    CxImage image;
    if (image.Load(file.path.c_str(), KIT_FORMAT) &&
        std::uint64_t{image.GetWidth()} * image.GetHeight() <= kMaxFuzzPixels) {
        image.Resample(7, 5, 1);
        image.GrayScale();
        image.Threshold2(128, true, RGBQUAD{255, 255, 255, 0}, true);
    }
    return 0;
}
