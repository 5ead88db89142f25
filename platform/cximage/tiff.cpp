// TIFF through libtiff. Reading goes through its RGBA interface, which
// handles every photometric, compression and common bit depth it knows;
// the sample layouts it refuses go to ImageMagick's library. Only the
// first directory (page) is read.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "cximage/codecs.h"
#include "cximage/orientation.h"

namespace cximage {

namespace {

// libtiff reports to stderr by default; the kit reports through results.
void SilenceLibtiff() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

struct TiffFile {
    TIFF* tif = nullptr;
    ~TiffFile() {
        if (tif) TIFFClose(tif);
    }
};

// No single allocation of libtiff's may pass this, whatever a file claims.
constexpr tmsize_t kMaxSingleAlloc = tmsize_t{1} << 30;

int OnTiffError(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff reads past the end of a cut file with a warning and carries on
// without the tag; the kit takes such a file as damaged.
int OnTiffWarning(TIFF*, void* user, const char*, const char* fmt, va_list) {
    if (fmt && std::strncmp(fmt, "IO error", 8) == 0) *static_cast<bool*>(user) = true;
    return 1;
}

// mode "r" maps the file into memory, which pays for decoding; "rm" reads
// it, which is cheaper for the few bytes of a directory.
TIFF* OpenForReading(const std::string& path, bool* damaged, const char* mode = "r") {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxSingleAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnTiffError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnTiffWarning, damaged);
    TIFF* tif = TIFFOpenExt(path.c_str(), mode, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

bool HasAlpha(TIFF* tif) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    return TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) == 1 && count > 0;
}

bool IsGrey(TIFF* tif) {
    std::uint16_t photometric = 0, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 1) return false;
    return samples == 1 &&
           (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
}

// Packs the RGBA samples into `channels` per pixel, front to back.
void Pack(Pixels& px, int channels) {
    std::size_t count = static_cast<std::size_t>(px.width) * px.height;
    std::uint8_t* p = px.data.get();
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) p[i * channels + c] = p[i * 4 + c];
    px.channels = channels;
}

// The RGBA interface hands back colour multiplied by alpha, whichever way
// the file stores it; the kit keeps colour apart from alpha.
void Unpremultiply(Pixels& px) {
    std::size_t count = static_cast<std::size_t>(px.width) * px.height;
    std::uint8_t* p = px.data.get();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        unsigned a = p[3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
    }
}

int OrientationOf(TIFF* tif) {
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    return orientation >= ORIENTATION_TOPLEFT && orientation <= ORIENTATION_LEFTBOT
               ? orientation
               : ORIENTATION_TOPLEFT;
}

long ResolutionDpi(TIFF* tif, ttag_t tag) {
    float value = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(tif, tag, &value) != 1 || !(value > 0 && value < 1e6f)) return 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER) value *= 2.54f;
    return unit == RESUNIT_NONE ? 0 : std::lround(value);
}

// libtiff's RGBA interface over one directory. It refuses some sample
// layouts only when it is set up (RGB of 2 bits, for one), before any
// strip is read.
struct RgbaReader {
    TIFFRGBAImage image{};
    bool begun = false;
    ~RgbaReader() {
        if (begun) TIFFRGBAImageEnd(&image);
    }
    bool Begin(TIFF* tif) {
        char refusal[1024];
        begun = TIFFRGBAImageOK(tif, refusal) && TIFFRGBAImageBegin(&image, tif, 1, refusal);
        return begun;
    }
};

// Photometric interpretations of camera sensor data (TIFF/EP and DNG).
constexpr std::uint16_t kPhotometricColorFilterArray = 32803;
constexpr std::uint16_t kPhotometricLinearRaw = 34892;

// The first directory's sides as stored; with `plain`, only when the
// directory is a whole picture that libtiff can decode.
bool FirstDirectorySize(const std::string& path, bool plain, std::uint32_t& width,
                        std::uint32_t& height, int& orientation) {
    SilenceLibtiff();
    bool damaged = false;
    TiffFile file;
    file.tif = OpenForReading(path, &damaged, "rm");
    if (!file.tif || damaged || TIFFGetField(file.tif, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(file.tif, TIFFTAG_IMAGELENGTH, &height) != 1)
        return false;
    orientation = OrientationOf(file.tif);
    if (!plain) return true;
    std::uint32_t subfile = 0;
    std::uint16_t photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(file.tif, TIFFTAG_SUBFILETYPE, &subfile);
    TIFFGetFieldDefaulted(file.tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(file.tif, TIFFTAG_PHOTOMETRIC, &photometric);
    return !(subfile & FILETYPE_REDUCEDIMAGE) && photometric != kPhotometricColorFilterArray &&
           photometric != kPhotometricLinearRaw && TIFFIsCODECConfigured(compression);
}

}  // namespace

bool ReadPlainTiffSize(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    int orientation = 0;
    return FirstDirectorySize(path, true, width, height, orientation);
}

bool TiffStoresAlphaOutsideRgb(const std::string& path) {
    SilenceLibtiff();
    bool damaged = false;
    TiffFile file;
    file.tif = OpenForReading(path, &damaged, "rm");
    if (!file.tif) return false;
    // ImageMagick reads every directory, as a picture of its own.
    constexpr int kMaxDirectories = 10000;
    int directories = 0;
    do {
        std::uint16_t photometric = 0;
        if (TIFFGetField(file.tif, TIFFTAG_PHOTOMETRIC, &photometric) != 1) continue;
        const bool rgbOrGrey = photometric == PHOTOMETRIC_MINISWHITE ||
                               photometric == PHOTOMETRIC_MINISBLACK ||
                               photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_PALETTE;
        if (!rgbOrGrey && HasAlpha(file.tif)) return true;
    } while (++directories < kMaxDirectories && TIFFReadDirectory(file.tif));
    return false;
}

bool ReadTiffSize(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    int orientation = 0;
    if (!FirstDirectorySize(path, false, width, height, orientation)) return false;
    if (OrientationSwapsSides(orientation)) std::swap(width, height);
    return true;
}

bool DecodeTiff(const std::string& path, Decoded& out) {
    SilenceLibtiff();
    bool damaged = false;
    TiffFile file;
    file.tif = OpenForReading(path, &damaged);
    if (!file.tif || damaged) return false;
    // The rows come as stored (the orientation asked for is the file's own),
    // and the whole turn is made below: libtiff would make only the flips.
    const int orientation = OrientationOf(file.tif);
    RgbaReader reader;
    if (!reader.Begin(file.tif))
        return DecodeMagickTiff(path, out) && TurnAsTaken(out, orientation);
    reader.image.req_orientation = static_cast<std::uint16_t>(orientation);
    Pixels& px = out.pixels;
    const std::uint32_t width = reader.image.width, height = reader.image.height;
    if (!px.Allocate(width, height, 4)) return false;
    auto* raster = reinterpret_cast<std::uint32_t*>(px.data.get());
    if (!TIFFRGBAImageGet(&reader.image, raster, width, height) || damaged) {
        px = Pixels{};
        return false;
    }
    // The raster holds R, G, B, A bytes in memory order on little-endian
    // machines, which is what the kit keeps.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    if (HasAlpha(file.tif))
        Unpremultiply(px);
    else
        Pack(px, IsGrey(file.tif) ? 1 : 3);
    out.xdpi = ResolutionDpi(file.tif, TIFFTAG_XRESOLUTION);
    out.ydpi = ResolutionDpi(file.tif, TIFFTAG_YRESOLUTION);
    return TurnAsTaken(out, orientation);
}

namespace {

bool WriteFields(TIFF* tif, const Pixels& px, const EncodeOptions& opt) {
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, px.width) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, px.height) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, px.channels) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                           px.channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0)) &&
              TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(opt.xdpi)) &&
              TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(opt.ydpi));
    if (ok && px.HasAlpha()) {
        std::uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    return ok;
}

}  // namespace

bool EncodeTiff(const Pixels& px, const std::string& path, const EncodeOptions& opt) {
    SilenceLibtiff();
    TiffFile file;
    file.tif = TIFFOpen(path.c_str(), px.Bytes() > 0xF0000000u ? "w8" : "w");
    if (!file.tif || !WriteFields(file.tif, px, opt)) return false;
    // The predictor works in place on the row it is given: hand it a copy.
    std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[px.Stride()]);
    if (!row) return false;
    for (std::uint32_t y = 0; y < px.height; ++y) {
        std::copy_n(px.Row(y), px.Stride(), row.get());
        if (TIFFWriteScanline(file.tif, row.get(), y, 0) < 0) return false;
    }
    return TIFFFlush(file.tif) == 1;
}

}  // namespace cximage
