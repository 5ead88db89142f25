/*
 * Finds the orientation number in a TIFF-structured block and rearranges a pixel buffer to match
 * it. ExifOrientation reads the number, ApplyOrientation copies the pixels in shown order into a
 * new buffer, and TurnAsTaken does that for a decoded picture and keeps its two resolutions with
 * their axes. Numbers outside 1 to 8 count as "as stored", so a damaged block leaves the picture
 * as it is.
 */
#include "cximage/orientation.h"

#include <cstring>
#include <utility>

#include "cximage/codecs.h"

namespace cximage {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntrySize = 12;

struct TiffBytes {
    const std::uint8_t* data;
    std::size_t size;
    bool little;

    // Subtracting after the first test keeps at + n from wrapping round. U16 and U32 check nothing
    // themselves, so the range must be tested before they are called.
    bool Has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
    std::uint16_t U16(std::size_t at) const {
        return little ? static_cast<std::uint16_t>(data[at] | data[at + 1] << 8)
                      : static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]);
    }
    std::uint32_t U32(std::size_t at) const {
        return little ? static_cast<std::uint32_t>(U16(at) | std::uint32_t{U16(at + 2)} << 16)
                      : static_cast<std::uint32_t>(std::uint32_t{U16(at)} << 16 | U16(at + 2));
    }
};

}  // namespace

bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

int ExifOrientation(const std::uint8_t* tiff, std::size_t size) {
    if (!tiff || size < 8) return kOrientationNormal;
    TiffBytes t{tiff, size, std::memcmp(tiff, "II*\0", 4) == 0};
    if (!t.little && std::memcmp(tiff, "MM\0*", 4) != 0) return kOrientationNormal;
    std::size_t ifd = t.U32(4);
    if (!t.Has(ifd, 2)) return kOrientationNormal;
    std::size_t count = t.U16(ifd);
    for (std::size_t i = 0; i < count; ++i) {
        // Entries follow the two-byte count: the third (i = 2) starts at ifd + 26.
        std::size_t entry = ifd + 2 + i * kEntrySize;
        if (!t.Has(entry, kEntrySize)) break;
        if (t.U16(entry) != kOrientationTag) continue;
        // A short lies in the first two bytes of the value field, at offset 8. Another type gives
        // 0, which the range test turns into normal.
        int value = t.U16(entry + 2) == kShortType ? t.U16(entry + 8) : 0;
        return value >= 1 && value <= 8 ? value : kOrientationNormal;
    }
    return kOrientationNormal;
}

bool ApplyOrientation(Pixels& px, int orientation) {
    if (px.Empty() || orientation <= kOrientationNormal || orientation > 8) return true;
    const bool swap = OrientationSwapsSides(orientation);
    Pixels out;
    if (!out.Allocate(swap ? px.height : px.width, swap ? px.width : px.height, px.channels))
        return false;
    // Where each shown row starts in the stored picture, and how far apart
    // its pixels lie there, in bytes.
    const auto channels = static_cast<std::ptrdiff_t>(px.channels);
    const auto stride = static_cast<std::ptrdiff_t>(px.Stride());
    const std::ptrdiff_t lastRow = stride * (px.height - 1);
    const std::ptrdiff_t lastColumn = channels * (px.width - 1);
    std::ptrdiff_t origin = 0, alongRow = channels, nextRow = stride;
    // Each case says where the first shown pixel is stored and which steps lead on from it. A 3 x
    // 2 RGB picture has a stride of 9; under 6 the origin is 9, alongRow -9 and nextRow 3, so the
    // three shown rows read offsets 9, 0, then 12, 3, then 15, 6.
    switch (orientation) {
        case 2:  // mirrored left to right
            origin = lastColumn, alongRow = -channels, nextRow = stride;
            break;
        case 3:  // turned half round
            origin = lastRow + lastColumn, alongRow = -channels, nextRow = -stride;
            break;
        case 4:  // mirrored top to bottom
            origin = lastRow, alongRow = channels, nextRow = -stride;
            break;
        case 5:  // rows and columns exchanged
            origin = 0, alongRow = stride, nextRow = channels;
            break;
        case 6:  // to be turned a quarter clockwise
            origin = lastRow, alongRow = -stride, nextRow = channels;
            break;
        case 7:  // exchanged and turned half round
            origin = lastRow + lastColumn, alongRow = -stride, nextRow = -channels;
            break;
        case 8:  // to be turned a quarter anticlockwise
            origin = lastColumn, alongRow = stride, nextRow = -channels;
            break;
    }
    const std::uint8_t* base = px.data.get();
    for (std::uint32_t y = 0; y < out.height; ++y) {
        // An offset, not a pointer: after a row's last pixel it may point
        // outside the picture.
        std::ptrdiff_t at = origin + nextRow * static_cast<std::ptrdiff_t>(y);
        std::uint8_t* d = out.Row(y);
        for (std::uint32_t x = 0; x < out.width; ++x, at += alongRow, d += channels)
            std::memcpy(d, base + at, static_cast<std::size_t>(channels));
    }
    px = std::move(out);
    return true;
}

bool TurnAsTaken(Decoded& out, int orientation) {
    if (!ApplyOrientation(out.pixels, orientation)) {
        // The unturned picture is dropped, so a failure does not hand it on as if it were upright.
        out.pixels = Pixels{};
        return false;
    }
    // After a quarter turn the stored horizontal resolution runs down the picture.
    if (OrientationSwapsSides(orientation)) std::swap(out.xdpi, out.ydpi);
    return true;
}

}  // namespace cximage
