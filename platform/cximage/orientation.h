// The orientation a camera records (the Exif and TIFF Orientation tag):
// how the stored rows and columns are to be turned to show the picture as
// it was taken. The kit turns pictures as it loads them and writes no such
// tag, so no program turns them a second time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cximage/pixels.h"

namespace cximage {

// 1 (as stored) to 8, as the tag numbers them.
constexpr int kOrientationNormal = 1;

// Whether an orientation exchanges width and height (5 to 8).
bool OrientationSwapsSides(int orientation);

// The Orientation of an Exif block (the bytes after "Exif\0\0": a TIFF
// header and its first directory); 1 when it holds none or is damaged.
int ExifOrientation(const std::uint8_t* tiff, std::size_t size);

// Turns the picture as the orientation says; false (and the picture
// unchanged) when memory is short.
bool ApplyOrientation(Pixels& px, int orientation);

}  // namespace cximage
