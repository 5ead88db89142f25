// libFuzzer target for the HEIF box reader: `make fuzz` builds it with clang
// and runs it under AddressSanitizer. Inputs stay in memory.
#include <cstddef>
#include <cstdint>

#include "cximage/heifsize.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    cximage::HeifSize heif;
    cximage::ReadHeifSize(data, size, heif);
    return 0;
}
