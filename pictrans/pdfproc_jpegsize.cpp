// The frame-header scan of PdfProc, kept apart so that the fuzz target can
// build it alone.
#include <cstring>

#include "pictrans/pdfproc.h"

namespace {

constexpr unsigned char kJfifStart[] = {0xFF, 0xD8, 0xFF, 0xE0};  // start of image, APP0
constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kBaselineFrame = 0xC0;
// The APP0 identifier "JFIF\0" begins after the marker and the length.
constexpr int kJfifIdAt = 6;
constexpr int kApp0LengthAt = 4;
constexpr int kMinimumLength = 11;

WORD ReadBigEndian16(const unsigned char* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

}  // namespace

int PdfProc::GetJpegSize(const unsigned char* data, int length, WORD& width, WORD& height) {
    if (!data || length < kMinimumLength) return 0;
    if (std::memcmp(data, kJfifStart, sizeof kJfifStart) != 0 ||
        std::memcmp(data + kJfifIdAt, "JFIF", 5) != 0)
        return 0;
    // 64-bit positions: a segment length added to a position near the end of
    // a 2 GiB buffer must not wrap.
    const long long end = length;
    long long segment = ReadBigEndian16(data + kApp0LengthAt);
    long long at = kApp0LengthAt;
    while (at < end && at + segment < end) {
        const long long marker = at + segment;
        if (data[marker] != kMarker || marker + 1 >= end) return 0;
        if (data[marker + 1] == kBaselineFrame) {
            // Marker, length and precision, then height and width.
            if (marker + 8 >= end) return 0;
            height = ReadBigEndian16(data + marker + 5);
            width = ReadBigEndian16(data + marker + 7);
            return 1;
        }
        if (marker + 3 >= end) return 0;
        at = marker + 2;
        segment = ReadBigEndian16(data + at);
    }
    return 0;
}
