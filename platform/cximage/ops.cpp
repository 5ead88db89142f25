/*
 * Arithmetic on interleaved 8-bit pictures of one, three or four channels: greying, thresholding,
 * flattening alpha onto a colour, nearest-pixel scaling and blending one picture over another. The
 * functions share no state and can be called in any order. Where the result needs no more bytes
 * per pixel than the source, the work can be done in the same buffer, front to back, so writes
 * never overtake reads. Where pixels grow, a new buffer is filled and then moved into place, which
 * leaves the caller's picture intact if allocation fails.
 */
#include "cximage/ops.h"

#include <algorithm>

namespace cximage {

// The weights add up to exactly 65536, so a grey input comes back unchanged and white stays 255;
// adding 32768 rounds to nearest.
std::uint8_t Luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // ITU-R 601 weights in 16-bit fixed point: 0.299, 0.587, 0.114.
    return static_cast<std::uint8_t>((r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16);
}

void ToGray(Pixels& px) {
    if (px.Empty() || px.channels == 1) return;
    std::size_t count = static_cast<std::size_t>(px.width) * px.height;
    std::uint8_t* p = px.data.get();
    if (px.channels == 3) {
        // Each grey byte lands at or before the bytes it was made from.
        for (std::size_t i = 0; i < count; ++i)
            p[i] = Luminance(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
        px.channels = 1;
        return;
    }
    // Four-channel pictures stay four-channel, so that the alpha in p[3] survives.
    for (std::size_t i = 0; i < count; ++i, p += 4)
        p[0] = p[1] = p[2] = Luminance(p[0], p[1], p[2]);
}

namespace {

std::uint8_t BlendByte(unsigned fg, unsigned bg, unsigned alpha) {
    // Adding 127 rounds to nearest: 200 over 100 at alpha 128 gives 38427 / 255 = 150. Alpha 255
    // returns fg exactly and alpha 0 returns bg.
    return static_cast<std::uint8_t>((fg * alpha + bg * (255 - alpha) + 127) / 255);
}

}  // namespace

// Turns each pixel either black or bg. A luminance equal to level counts as bright: it becomes bg
// when direction is true, black when false.
bool Threshold(Pixels& px, std::uint8_t level, bool direction, Rgb bg, bool flatten) {
    if (px.Empty()) return false;
    bool keepAlpha = px.HasAlpha() && !flatten;
    // Black and a grey bg both fit in one channel, unless alpha has to be kept.
    bool grey = bg.r == bg.g && bg.g == bg.b && !keepAlpha;
    int outChannels = keepAlpha ? 4 : grey ? 1 : 3;
    // One output pixel never needs more bytes than its input pixel, except
    // grey input with a coloured background.
    Pixels out;
    bool inPlace = outChannels <= px.channels;
    if (!inPlace && !out.Allocate(px.width, px.height, outChannels)) return false;
    Pixels& dst = inPlace ? px : out;
    std::size_t count = static_cast<std::size_t>(px.width) * px.height;
    const std::uint8_t* s = px.data.get();
    std::uint8_t* d = dst.data.get();
    for (std::size_t i = 0; i < count; ++i, s += px.channels, d += outChannels) {
        std::uint8_t lum = px.channels == 1 ? s[0] : Luminance(s[0], s[1], s[2]);
        std::uint8_t alpha = px.HasAlpha() ? s[3] : 255;
        // A fully transparent pixel is judged by the luminance of bg, whatever colour it hides.
        if (px.HasAlpha() && flatten) lum = BlendByte(lum, Luminance(bg.r, bg.g, bg.b), alpha);
        bool background = direction ? lum >= level : lum < level;
        Rgb c = background ? bg : Rgb{};
        if (outChannels == 1) {
            d[0] = c.r;
            continue;
        }
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
        if (outChannels == 4) d[3] = alpha;
    }
    if (!inPlace) px = std::move(out);
    // Set only after the loop, which steps through the source by the old channel count.
    px.channels = outChannels;
    return true;
}

// out may be the same buffer as in: pixel i is written to bytes 3i to 3i+2, before the next read
// at 4i+4.
void FlattenOnto(const std::uint8_t* in, std::uint8_t* out, std::size_t count, Rgb background) {
    for (std::size_t i = 0; i < count; ++i, in += 4, out += 3) {
        const unsigned a = in[3];
        // Read all four before the first write: out may lag in by a byte.
        const std::uint8_t r = BlendByte(in[0], background.r, a),
                           g = BlendByte(in[1], background.g, a),
                           b = BlendByte(in[2], background.b, a);
        out[0] = r;
        out[1] = g;
        out[2] = b;
    }
}

bool GrayToRgb(Pixels& px) {
    // A picture that already has colour counts as success and is left as it is.
    if (px.Empty() || px.channels != 1) return !px.Empty();
    Pixels out;
    if (!out.Allocate(px.width, px.height, 3)) return false;
    std::size_t count = static_cast<std::size_t>(px.width) * px.height;
    const std::uint8_t* s = px.data.get();
    std::uint8_t* d = out.data.get();
    for (std::size_t i = 0; i < count; ++i, d += 3) d[0] = d[1] = d[2] = s[i];
    px = std::move(out);
    return true;
}

bool ResampleNearest(const Pixels& in, Pixels& out, std::uint32_t width, std::uint32_t height) {
    if (in.Empty() || !out.Allocate(width, height, in.channels)) return false;
    const int ch = in.channels;
    // The source pixel whose centre lies nearest each target pixel's centre.
    std::unique_ptr<std::uint32_t[]> columns(new std::uint32_t[width]);
    // Shrinking 4 columns to 2 picks columns 1 and 3; widening 2 to 4 picks 0, 0, 1, 1. The index
    // stays below in.width, and the 64-bit factor keeps the product from overflowing.
    for (std::uint32_t x = 0; x < width; ++x)
        columns[x] = static_cast<std::uint32_t>((2ull * x + 1) * in.width / (2ull * width));
    for (std::uint32_t y = 0; y < height; ++y) {
        auto sy = static_cast<std::uint32_t>((2ull * y + 1) * in.height / (2ull * height));
        const std::uint8_t* src = in.Row(sy);
        std::uint8_t* dst = out.Row(y);
        for (std::uint32_t x = 0; x < width; ++x, dst += ch)
            std::copy_n(src + static_cast<std::size_t>(columns[x]) * ch, ch, dst);
    }
    return true;
}

namespace {

void BlendPixel(std::uint8_t* d, int dch, const std::uint8_t* s, int sch, bool mixAlpha) {
    unsigned a = sch == 4 ? s[3] : 255;
    if (a == 0) return;
    bool sGrey = sch == 1;
    std::uint8_t sr = s[0], sg = sGrey ? s[0] : s[1], sb = sGrey ? s[0] : s[2];
    if (dch == 1) {
        d[0] = BlendByte(Luminance(sr, sg, sb), d[0], a);
        return;
    }
    d[0] = BlendByte(sr, d[0], a);
    d[1] = BlendByte(sg, d[1], a);
    d[2] = BlendByte(sb, d[2], a);
    // Coverage accumulates: 128 over 128 gives 128 + 64 = 192. Without mixAlpha the base keeps its
    // own alpha.
    if (dch == 4 && mixAlpha) d[3] = static_cast<std::uint8_t>(a + (d[3] * (255 - a) + 127) / 255);
}

}  // namespace

// Base pixel (x, y) takes overlay pixel (x + dx, y + dy), so a negative offset moves the overlay
// right or down. With dx = -10, a 50-wide overlay covers columns 10 to 59 of a 100-wide base.
// Where the two do not meet, base is unchanged.
void AlphaBlend(Pixels& base, const Pixels& overlay, std::int64_t dx, std::int64_t dy,
                bool mixAlpha) {
    if (base.Empty() || overlay.Empty()) return;
    // Rows and columns of base that map inside the overlay.
    std::int64_t x0 = std::max<std::int64_t>(0, -dx);
    std::int64_t x1 = std::min<std::int64_t>(base.width, overlay.width - dx);
    std::int64_t y0 = std::max<std::int64_t>(0, -dy);
    std::int64_t y1 = std::min<std::int64_t>(base.height, overlay.height - dy);
    for (std::int64_t y = y0; y < y1; ++y) {
        std::uint8_t* d = base.Row(static_cast<std::uint32_t>(y)) + x0 * base.channels;
        const std::uint8_t* s =
            overlay.Row(static_cast<std::uint32_t>(y + dy)) + (x0 + dx) * overlay.channels;
        for (std::int64_t x = x0; x < x1; ++x, d += base.channels, s += overlay.channels)
            BlendPixel(d, base.channels, s, overlay.channels, mixAlpha);
    }
}

}  // namespace cximage
