// The size at which a HEIF picture (HEIC, AVIF) is shown, read from its boxes
// without decoding a pixel: the primary item's spatial extent (for a grid of
// tiles that lacks one, the grid's output size), cropped by its clean
// aperture and turned by its quarter turns, in the order the item lists them. A few small reads
// whatever the file's size. The bytes are untrusted: every length is checked
// against its box and the file, and every count is capped, so that broken or
// hostile input gives no size, never a crash or a long loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cximage {

struct HeifSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// False when the file is not a HEIF picture or its primary item's size
// cannot be told; size is then left alone.
bool ReadHeifSize(const std::string& path, HeifSize& size);
bool ReadHeifSize(const std::uint8_t* data, std::size_t length, HeifSize& size);

// Whether the bytes, the first of a file, are the file type box of a HEIF
// picture with one of its brands among them: such a file is for
// ReadHeifSize, and no other reader need be asked about it.
bool StartsAsHeif(const std::uint8_t* data, std::size_t length);

}  // namespace cximage
