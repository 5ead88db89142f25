// libFuzzer target for the kit's loading: format detection from the bytes,
// the codec bridges and what they do with the decoded samples. `make fuzz`
// builds it with clang and runs it under AddressSanitizer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cximage/cximage.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

const std::wstring& InputPath() {
    static const std::wstring path = win::CreateUniqueFile(win::PrivateTempDir(), L"fuzz-", L"");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring& path = InputPath();
    if (path.empty() || size > (1u << 20)) return 0;
    std::FILE* f = std::fopen(win::ToUtf8(path).c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CxImage image;
    if (image.Load(path.c_str()) && image.GetWidth() * image.GetHeight() < (1u << 22)) {
        image.Resample(7, 5, 1);
        image.GrayScale();
        image.Threshold2(128, true, RGBQUAD{255, 255, 255, 0}, true);
    }
    return 0;
}
