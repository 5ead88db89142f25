// The codec bridges: one pair of functions per file format, each over its
// library. Decoders fill a fresh buffer and fail on anything that is not a
// whole, well-formed picture within the kit's pixel limit; encoders write
// the whole file at the path they are given or report failure.
#pragma once

#include <cstdint>
#include <string>

#include "cximage/pixels.h"

namespace cximage {

struct Decoded {
    Pixels pixels;
    long xdpi = 0;  // 0 when the file holds none
    long ydpi = 0;
};

struct EncodeOptions {
    int quality = 90;
    long xdpi = 96;
    long ydpi = 96;
};

// Turns a decoded picture as the file's orientation says, exchanging the
// densities with the sides; false when memory is short.
bool TurnAsTaken(Decoded& out, int orientation);

using DecodeFn = bool (*)(const std::string& path, Decoded& out);
using EncodeFn = bool (*)(const Pixels& px, const std::string& path, const EncodeOptions& opt);

bool DecodeJpeg(const std::string& path, Decoded& out);
bool EncodeJpeg(const Pixels& px, const std::string& path, const EncodeOptions& opt);
bool DecodePng(const std::string& path, Decoded& out);
bool EncodePng(const Pixels& px, const std::string& path, const EncodeOptions& opt);
bool DecodeGif(const std::string& path, Decoded& out);
bool EncodeGif(const Pixels& px, const std::string& path, const EncodeOptions& opt);
bool DecodeTiff(const std::string& path, Decoded& out);
bool EncodeTiff(const Pixels& px, const std::string& path, const EncodeOptions& opt);
bool DecodeJp2(const std::string& path, Decoded& out);
bool EncodeJp2(const Pixels& px, const std::string& path, const EncodeOptions& opt);
bool DecodeJpc(const std::string& path, Decoded& out);
bool EncodeJpc(const Pixels& px, const std::string& path, const EncodeOptions& opt);
bool DecodeTga(const std::string& path, Decoded& out);
bool EncodeBmp(const Pixels& px, const std::string& path, const EncodeOptions& opt);
bool DecodeRaw(const std::string& path, Decoded& out);
// Whether LibRaw takes the file for a camera's raw picture.
bool IsCameraRaw(const std::string& path);
// The developed picture's size.
bool ReadRawSize(const std::string& path, std::uint32_t& width, std::uint32_t& height);
// Whether a TIFF or PSD file holds a picture with alpha whose colours are
// stored in another model than RGB or grey (CMYK, Lab, YCbCr), read from its
// directories or header alone; false for every other file.
bool StoresAlphaOutsideRgb(const std::string& path);
bool TiffStoresAlphaOutsideRgb(const std::string& path);
// The first directory's size, turned as its orientation says.
bool ReadTiffSize(const std::string& path, std::uint32_t& width, std::uint32_t& height);
// The first directory's stored size when it is a whole picture that
// libtiff decodes: not a reduced-size preview, not sensor data.
bool ReadPlainTiffSize(const std::string& path, std::uint32_t& width, std::uint32_t& height);
// The primary picture's size in a HEIF file (HEIC, AVIF), as it is shown,
// read from the file's boxes (heifsize.h).
bool ReadHeifSize(const std::string& path, std::uint32_t& width, std::uint32_t& height);
// The size ImageMagick's library reads for a file of a kit format number,
// without decoding its pixels.
bool PingMagick(unsigned format, const std::string& path, std::uint32_t& width,
                std::uint32_t& height);
// The formats that ImageMagick's library reads and writes for the kit;
// `format` is the kit's format number.
bool DecodeMagick(unsigned format, const std::string& path, Decoded& out);
bool EncodeMagick(unsigned format, const Pixels& px, const std::string& path,
                  const EncodeOptions& opt);
// A TIFF whose sample layout libtiff's RGBA interface refuses (sizes other
// than 1, 2, 4, 8 and 16 bits, 16-bit CMYK), through ImageMagick's library:
// its first page as stored, not turned, grey kept as one channel.
bool DecodeMagickTiff(const std::string& path, Decoded& out);

// The decoder and encoder of a format number; null where there is none.
bool DecodeFormat(unsigned format, const std::string& path, Decoded& out);
bool CanEncode(unsigned format);
bool EncodeFormat(unsigned format, const Pixels& px, const std::string& path,
                  const EncodeOptions& opt);

// The format of a file judged from its bytes; 0 when none is recognised.
unsigned DetectFormat(const std::string& path);
// The size a decode would give, from the file's header alone; format 0
// detects the format.
bool ReadPictureSize(const std::string& path, unsigned format, std::uint32_t& width,
                     std::uint32_t& height);

}  // namespace cximage
