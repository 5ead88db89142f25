/*
 * Builds TIFF files in memory as byte strings. The two picture makers fill one strip with a
 * gradient, list the tags that describe it and hand both to MakeTiff, which lays out header,
 * directory, longer tag values and pixels in that order. All offsets follow from the sizes of the
 * parts before them, so they are known before the first byte is written. The Exif writer takes the
 * same route with a single tag and no pixels.
 */
#include "support/tifffixture.h"

#include <algorithm>

namespace {

template <typename T>
void Put(std::string& out, T v) {
    // Copies the value in the machine's own byte order, which has to be little-endian to agree
    // with the "II" header.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::string ValueBytes(const TiffTag& t) {
    std::string b;
    // The closing NUL belongs to the value and its count: "Raw" takes 4 bytes and fits in the
    // entry, "Test" takes 5 and does not.
    if (t.type == 2) return t.text + '\0';
    for (auto v : t.values) {
        if (t.type == 1) Put<std::uint8_t>(b, static_cast<std::uint8_t>(v));
        if (t.type == 3) Put<std::uint16_t>(b, static_cast<std::uint16_t>(v));
        if (t.type == 4) Put<std::uint32_t>(b, v);
    }
    return b;
}

}  // namespace

std::string MakeTiff(std::vector<TiffTag> tags, const std::string& pixels) {
    std::sort(tags.begin(), tags.end(),
              [](const TiffTag& a, const TiffTag& b) { return a.id < b.id; });
    const std::uint32_t ifdOffset = 8;
    // The directory is a 2-byte count, 12 bytes a tag and a 4-byte link. MakeDng's own 18 tags put
    // this at 8 + 2 + 216 + 4 = 230; "Test" and "Test Raw" then take 6 and 10 bytes with padding,
    // so the pixels start at 246.
    const std::uint32_t extraOffset =
        ifdOffset + 2 + 12 * static_cast<std::uint32_t>(tags.size()) + 4;
    std::string extra;
    for (const auto& t : tags) {
        std::string b = ValueBytes(t);
        if (b.size() > 4) extra += b + std::string(b.size() % 2, '\0');
    }
    const auto dataOffset = static_cast<std::uint32_t>(extraOffset + extra.size());
    std::string out = "II*";
    out += '\0';
    Put<std::uint32_t>(out, ifdOffset);
    Put<std::uint16_t>(out, static_cast<std::uint16_t>(tags.size()));
    std::uint32_t extraAt = extraOffset;
    for (auto& t : tags) {
        // Filled in only now, as the offset depends on all the tags. A single long is 4 bytes
        // before and after, so no other offset moves.
        if (t.id == 273) t.values = {dataOffset};
        std::string b = ValueBytes(t);
        Put<std::uint16_t>(out, t.id);
        Put<std::uint16_t>(out, t.type);
        Put<std::uint32_t>(out,
                           static_cast<std::uint32_t>(t.type == 2 ? b.size() : t.values.size()));
        if (b.size() <= 4) {
            out += b + std::string(4 - b.size(), '\0');
        } else {
            Put<std::uint32_t>(out, extraAt);
            // Has to advance by the padded size, in the same tag order as the loop that built
            // extra, or later entries would point at the wrong values.
            extraAt += static_cast<std::uint32_t>(b.size() + b.size() % 2);
        }
    }
    Put<std::uint32_t>(out, 0);
    return out + extra + pixels;
}

std::string MakeDng(int width, int height, const std::vector<TiffTag>& extra) {
    std::string pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put<std::uint16_t>(pixels, static_cast<std::uint16_t>((x * 2000 + y * 1000) % 65535));
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    std::vector<TiffTag> tags = {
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
    // Extra tags are added, not swapped in: one with an id from the list above would give the
    // directory two entries of that id.
    tags.insert(tags.end(), extra.begin(), extra.end());
    return MakeTiff(tags, pixels);
}

std::string MakeGreyTiff(int width, int height, const std::vector<TiffTag>& extra) {
    std::string pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels += static_cast<char>((x * 4 + y * 2) % 256);
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    std::vector<TiffTag> tags = {
        {256, 4, {w}, ""},
        {257, 4, {h}, ""},
        {258, 3, {8}, ""},
        {259, 3, {1}, ""},
        {262, 3, {1}, ""},
        {273, 4, {0}, ""},
        {277, 3, {1}, ""},
        {278, 4, {h}, ""},
        {279, 4, {static_cast<std::uint32_t>(pixels.size())}, ""},
        {284, 3, {1}, ""},
    };
    tags.insert(tags.end(), extra.begin(), extra.end());
    return MakeTiff(tags, pixels);
}

std::string WithExifOrientation(const std::string& jpeg, int orientation) {
    std::string exif = "Exif";
    exif += std::string(2, '\0');
    exif += MakeTiff({{274, 3, {static_cast<std::uint32_t>(orientation)}, ""}}, "");
    std::string segment = "\xFF\xE1";
    // The length is big-endian, unlike the TIFF inside, and counts its own two bytes but not the
    // marker: 6 bytes of "Exif" header and 26 of TIFF give 34, written as 00 22.
    auto length = static_cast<std::uint16_t>(exif.size() + 2);
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    return jpeg.substr(0, 2) + segment + exif + jpeg.substr(2);
}
