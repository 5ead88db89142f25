// Reading Truevision TGA: colour-mapped, true-colour and grey pictures,
// plain or run-length encoded, in every depth the format defines (grey
// with alpha and 16-bit ARGB included), in any of the four row and column
// orders. Writing goes through ImageMagick (magick.cpp).
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "cximage/codecs.h"
#include "win/handles.h"

namespace cximage {

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::uint64_t kMaxFileBytes = 1ull << 30;
// The version 2 footer: extension area offset, developer area offset, the
// signature.
constexpr std::size_t kFooterSize = 26;
constexpr std::size_t kAlphaKindAt = 494;  // in the extension area
constexpr std::uint8_t kAlphaKindStraight = 3;
constexpr std::uint8_t kAlphaKindPremultiplied = 4;

struct TgaHeader {
    unsigned idLength, mapType, imageType, mapFirst, mapLength, mapDepth;
    unsigned width, height, depth, descriptor;
};

unsigned Le16(const std::uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }

TgaHeader ParseHeader(const std::uint8_t* h) {
    return {h[0], h[1],         h[2],         Le16(h + 3), Le16(h + 5),
            h[7], Le16(h + 12), Le16(h + 14), h[16],       h[17]};
}

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

std::uint8_t FiveBits(unsigned v) { return static_cast<std::uint8_t>(((v & 31) * 255 + 15) / 31); }

// One stored colour (a pixel or a colour-map entry) of `depth` bits.
Rgba ColourOf(const std::uint8_t* p, unsigned depth) {
    if (depth == 15 || depth == 16) {
        unsigned v = Le16(p);
        return {FiveBits(v >> 10), FiveBits(v >> 5), FiveBits(v),
                static_cast<std::uint8_t>(v & 0x8000 ? 255 : 0)};
    }
    return {p[2], p[1], p[0], depth == 32 ? p[3] : static_cast<std::uint8_t>(255)};
}

// Hands out the stored pixels one by one, unpacking run-length packets.
class PixelReader {
public:
    PixelReader(const std::vector<std::uint8_t>& file, std::size_t at, std::size_t pixelBytes,
                bool rle)
        : m_file(file), m_at(at), m_bytes(pixelBytes), m_rle(rle) {}

    const std::uint8_t* Next() {
        if (!m_rle) return Take();
        if (m_left == 0) {
            if (m_at >= m_file.size()) return nullptr;
            std::uint8_t packet = m_file[m_at++];
            m_left = (packet & 0x7F) + 1u;
            m_repeat = packet & 0x80;
            if (m_repeat && !(m_current = Take())) return nullptr;
        }
        --m_left;
        return m_repeat ? m_current : Take();
    }

private:
    const std::uint8_t* Take() {
        if (m_bytes > m_file.size() - m_at) return nullptr;
        const std::uint8_t* p = m_file.data() + m_at;
        m_at += m_bytes;
        return p;
    }
    const std::vector<std::uint8_t>& m_file;
    std::size_t m_at;
    std::size_t m_bytes;
    bool m_rle;
    unsigned m_left = 0;
    bool m_repeat = false;
    const std::uint8_t* m_current = nullptr;
};

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    win::UniqueFile file(std::fopen(path.c_str(), "rb"));
    struct stat st {};
    if (!file || fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size < static_cast<off_t>(kHeaderSize) ||
        static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes)
        return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

// Whether the attribute bits are alpha. A version 2 file says so in its
// extension area; older files only by the count of attribute bits.
bool AttributesAreAlpha(const std::vector<std::uint8_t>& file, const TgaHeader& h) {
    if ((h.descriptor & 0x0F) == 0) return false;
    if (file.size() < kHeaderSize + kFooterSize ||
        std::memcmp(file.data() + file.size() - 18, "TRUEVISION-XFILE.", 17) != 0)
        return true;
    const std::uint8_t* footer = file.data() + file.size() - kFooterSize;
    std::size_t extension = Le16(footer) | static_cast<std::size_t>(Le16(footer + 2)) << 16;
    if (extension == 0 || extension + kAlphaKindAt >= file.size()) return true;
    std::uint8_t kind = file[extension + kAlphaKindAt];
    return kind == kAlphaKindStraight || kind == kAlphaKindPremultiplied;
}

}  // namespace

bool DecodeTga(const std::string& path, Decoded& out) {
    std::vector<std::uint8_t> file;
    if (!ReadWholeFile(path, file)) return false;
    const TgaHeader h = ParseHeader(file.data());
    const unsigned kind = h.imageType & 7;  // 1 mapped, 2 true colour, 3 grey
    const bool rle = h.imageType & 8;
    if (kind < 1 || kind > 3 || (h.imageType & ~0x0Bu)) return false;
    const bool mapped = kind == 1, grey = kind == 3;
    bool depthOk = mapped ? (h.depth == 8 || h.depth == 16) && h.mapType == 1
                   : grey ? h.depth == 8 || h.depth == 16
                          : h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32;
    unsigned mapDepth = h.mapDepth;
    if (!depthOk || h.mapType > 1 ||
        (mapped && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32))
        return false;
    const std::size_t mapEntryBytes = h.mapType ? (mapDepth + 7) / 8 : 0;
    const std::size_t mapAt = kHeaderSize + h.idLength;
    const std::size_t pixelsAt = mapAt + mapEntryBytes * h.mapLength;
    if (pixelsAt > file.size()) return false;

    // Which bits hold alpha: grey pictures of 16 bits keep it in their
    // second byte, colours in the depth past 24 (or the top bit of 16).
    unsigned colourDepth = mapped ? mapDepth : h.depth;
    bool alpha = AttributesAreAlpha(file, h) &&
                 ((grey && h.depth == 16) || (!grey && (colourDepth == 16 || colourDepth == 32)));
    int channels = alpha ? 4 : grey ? 1 : 3;
    Pixels& px = out.pixels;
    if (!px.Allocate(h.width, h.height, channels)) return false;

    PixelReader reader(file, pixelsAt, (h.depth + 7) / 8, rle);
    const bool rightToLeft = h.descriptor & 0x10, topDown = h.descriptor & 0x20;
    bool anyAlpha = false;
    for (std::uint32_t y = 0; y < px.height; ++y) {
        std::uint8_t* row = px.Row(topDown ? y : px.height - 1 - y);
        for (std::uint32_t x = 0; x < px.width; ++x) {
            const std::uint8_t* p = reader.Next();
            if (!p) {
                px = Pixels{};
                return false;
            }
            Rgba c;
            if (grey) {
                c = {p[0], p[0], p[0], h.depth == 16 ? p[1] : static_cast<std::uint8_t>(255)};
            } else if (mapped) {
                unsigned index = h.depth == 16 ? Le16(p) : p[0];
                // An index outside the map is black.
                if (index >= h.mapFirst && index - h.mapFirst < h.mapLength)
                    c = ColourOf(file.data() + mapAt + (index - h.mapFirst) * mapEntryBytes,
                                 mapDepth);
            } else {
                c = ColourOf(p, h.depth);
            }
            std::uint8_t* d = row + (rightToLeft ? px.width - 1 - x : x) * channels;
            d[0] = c.r;
            if (channels == 1) continue;
            d[1] = c.g;
            d[2] = c.b;
            if (channels == 4) d[3] = c.a;
            anyAlpha |= c.a != 0;
        }
    }
    // Alpha that is nowhere set is a field the writer left unused: the
    // picture is opaque, not invisible.
    if (alpha && !anyAlpha)
        for (std::uint32_t y = 0; y < px.height; ++y)
            for (std::uint32_t x = 0; x < px.width; ++x) px.Row(y)[x * 4 + 3] = 255;
    return true;
}

}  // namespace cximage
