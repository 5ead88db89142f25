// The pixel operations of the kit, on its plain buffers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cximage/pixels.h"

namespace cximage {

std::uint8_t Luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// RGB becomes one grey channel in place; RGBA keeps four channels, grey in
// the first three.
void ToGray(Pixels& px);

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};
// See CxImage::Threshold2.
bool Threshold(Pixels& px, std::uint8_t level, bool direction, Rgb background, bool flatten);

// Lays count RGBA pixels on the background colour: count RGB pixels out.
// out may be in, as each pixel lands at or before its source.
void FlattenOnto(const std::uint8_t* in, std::uint8_t* out, std::size_t count, Rgb background);

// Grey to RGB; false when memory is short.
bool GrayToRgb(Pixels& px);

// Nearest-pixel scaling into a new buffer.
bool ResampleNearest(const Pixels& in, Pixels& out, std::uint32_t width, std::uint32_t height);

// Blends overlay into base: base pixel (x, y) counted from the top takes
// the overlay's (x + dx, y + dy), weighted by its alpha.
void AlphaBlend(Pixels& base, const Pixels& overlay, std::int64_t dx, std::int64_t dy,
                bool mixAlpha);

}  // namespace cximage
