/*
 * Checks picture sizes against the kit's limit and allocates the buffers.
 */
#include "cximage/pixels.h"

#include <new>

#include "cximage/cximage.h"

namespace cximage {

bool PixelCountAllowed(std::uint64_t w, std::uint64_t h) {
    // Bounding each side before multiplying keeps huge sides from wrapping the product round to a
    // small, acceptable number.
    return w > 0 && h > 0 && w <= CxImage::kMaxPixels && h <= CxImage::kMaxPixels &&
           w * h <= CxImage::kMaxPixels;
}

bool Pixels::Allocate(std::uint64_t w, std::uint64_t h, int ch) {
    if (!PixelCountAllowed(w, h) || ch < 1 || ch > 4) return false;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[w * h * ch]);
    if (!buffer) return false;
    data = std::move(buffer);
    width = static_cast<std::uint32_t>(w);
    height = static_cast<std::uint32_t>(h);
    channels = ch;
    return true;
}

}  // namespace cximage
