// Small TIFF files written byte by byte, for the variants that no tool here
// writes: a camera raw (a DNG with a Bayer pattern, which dcraw and LibRaw
// decode) and plain pictures carrying chosen tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TiffTag {
    std::uint16_t id;
    std::uint16_t type;  // 1 byte, 2 ascii, 3 short, 4 long
    std::vector<std::uint32_t> values;
    std::string text;
};

// A little-endian TIFF of one directory holding the tags and one strip of pixel bytes; the strip's
// offset tag (273) is filled in.
std::string MakeTiff(std::vector<TiffTag> tags, const std::string& pixels);

// The bytes of a width x height 16-bit RGGB DNG with a smooth gradient and
// the given extra tags. Named .cr2 or .raf it takes the raw routes, since
// ImageMagick picks its raw reader by the extension and dcraw reads the file
// by its content.
std::string MakeDng(int width, int height, const std::vector<TiffTag>& extra = {});

// An uncompressed 8-bit greyscale TIFF with a gradient and the given extra
// tags.
std::string MakeGreyTiff(int width, int height, const std::vector<TiffTag>& extra);

// The JPEG file's bytes with an Exif block that records the orientation
// (1 to 8), put right after the start-of-image marker.
std::string WithExifOrientation(const std::string& jpeg, int orientation);
