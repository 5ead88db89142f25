// libFuzzer target for the structural read of the tool's outputs: `make
// fuzz` builds it with clang and runs it under AddressSanitizer.
#include <cstddef>
#include <cstdint>

#include "pictrans/picturestructure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    ReadPictureStructure(data, size);
    return 0;
}
