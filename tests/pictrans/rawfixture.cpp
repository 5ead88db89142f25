/*
 * Builds a small uncompressed 16-bit raw picture in memory as a little-endian TIFF with a single
 * directory. The file is laid out as an 8-byte header, the directory, the values too long for
 * their entries, and the pixels. MakeDng goes over the tags twice, first to measure the long
 * values and so place the pixels, then to write the entries with final offsets.
 */
#include "rawfixture.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Tag {
    std::uint16_t id;
    std::uint16_t type;  // 1 byte, 2 ascii, 3 short, 4 long
    std::vector<std::uint32_t> values;
    std::string text;
};

template <typename T>
void Put(std::string& out, T v) {
    // Copies the host's byte order, which has to be little-endian to agree with the II mark in the
    // header.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::string ValueBytes(const Tag& t) {
    std::string b;
    if (t.type == 2) return t.text + '\0';
    for (auto v : t.values) {
        if (t.type == 1) Put<std::uint8_t>(b, static_cast<std::uint8_t>(v));
        if (t.type == 3) Put<std::uint16_t>(b, static_cast<std::uint16_t>(v));
        if (t.type == 4) Put<std::uint32_t>(b, v);
    }
    return b;
}

}  // namespace

std::string MakeDng(int width, int height) {
    std::string pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put<std::uint16_t>(pixels, static_cast<std::uint16_t>((x * 2000 + y * 1000) % 65535));
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    // TIFF wants entries in ascending order of id, so a new tag belongs in its sorted place. The 0
    // of tag 273 is a placeholder for the pixel offset.
    std::vector<Tag> tags = {
        {254, 4, {0}, ""},
        {256, 4, {w}, ""},
        {257, 4, {h}, ""},
        {258, 3, {16}, ""},
        {259, 3, {1}, ""},
        {262, 3, {32803}, ""},
        {271, 2, {}, "Test"},
        {272, 2, {}, "Raw"},
        {273, 4, {0}, ""},
        {277, 3, {1}, ""},
        {278, 4, {h}, ""},
        {279, 4, {static_cast<std::uint32_t>(pixels.size())}, ""},
        {284, 3, {1}, ""},
        {33421, 3, {2, 2}, ""},
        {33422, 1, {0, 1, 1, 2}, ""},
        {50706, 1, {1, 4, 0, 0}, ""},
        {50708, 2, {}, "Test Raw"},
        {50717, 4, {65535}, ""},
    };
    const std::uint32_t ifdOffset = 8;
    // The directory is a 2-byte count, 12 bytes per entry and a 4-byte link: 8 + 2 + 12 x 18 + 4 =
    // 230.
    const std::uint32_t extraOffset =
        ifdOffset + 2 + 12 * static_cast<std::uint32_t>(tags.size()) + 4;
    std::string extra;
    for (const auto& t : tags) {
        std::string b = ValueBytes(t);
        // Odd lengths are padded so that offsets stay even. "Test" takes 5 + 1 bytes and "Test
        // Raw" 9 + 1, which puts the pixels at 230 + 16 = 246.
        if (b.size() > 4) extra += b + std::string(b.size() % 2, '\0');
    }
    const auto dataOffset = static_cast<std::uint32_t>(extraOffset + extra.size());
    std::string out = "II*";
    out += '\0';
    Put<std::uint32_t>(out, ifdOffset);
    Put<std::uint16_t>(out, static_cast<std::uint16_t>(tags.size()));
    std::uint32_t extraAt = extraOffset;
    for (auto& t : tags) {
        // Still one 4-byte value, so the sizes measured above hold.
        if (t.id == 273) t.values = {dataOffset};
        std::string b = ValueBytes(t);
        Put<std::uint16_t>(out, t.id);
        Put<std::uint16_t>(out, t.type);
        // The count is in values, not bytes, except for text, where it includes the closing zero.
        Put<std::uint32_t>(out,
                           static_cast<std::uint32_t>(t.type == 2 ? b.size() : t.values.size()));
        if (b.size() <= 4) {
            out += b + std::string(4 - b.size(), '\0');
        } else {
            Put<std::uint32_t>(out, extraAt);
            // Must advance with the same padding as the first pass, or later offsets would miss
            // their values.
            extraAt += static_cast<std::uint32_t>(b.size() + b.size() % 2);
        }
    }
    Put<std::uint32_t>(out, 0);
    return out + extra + pixels;
}
