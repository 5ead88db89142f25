// The kit's pixel buffer: top-down rows of 8-bit samples, 1 (grey), 3 (RGB)
// or 4 (RGBA) per pixel, without padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace cximage {

struct Pixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0;
    std::unique_ptr<std::uint8_t[]> data;

    bool Empty() const { return !data; }
    bool HasAlpha() const { return channels == 4; }
    std::size_t Stride() const { return static_cast<std::size_t>(width) * channels; }
    std::size_t Bytes() const { return Stride() * height; }
    std::uint8_t* Row(std::uint32_t y) { return data.get() + y * Stride(); }
    const std::uint8_t* Row(std::uint32_t y) const { return data.get() + y * Stride(); }

    // A new, uninitialised buffer in place of the old one; false (and the
    // old one kept) when a side is 0, the pixel count passes the kit's
    // limit, or memory is short.
    bool Allocate(std::uint64_t w, std::uint64_t h, int ch);
};

// The kit's limit on width x height.
bool PixelCountAllowed(std::uint64_t w, std::uint64_t h);

}  // namespace cximage
