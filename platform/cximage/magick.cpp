// The formats ImageMagick's library reads and writes for the kit: BMP
// (reading), ICO (cursors too), TGA (writing), PCX, WBMP, WMF (reading), PGX, PNM,
// Sun raster, MNG and PSD (reading: the merged picture), and the TIFF sample layouts that
// libtiff's RGBA interface refuses (reading). Files pass through memory blobs with the
// format named explicitly, so no file name is ever interpreted by ImageMagick, and any exception
// (its warnings included, but for TIFF) fails the operation.
#include <Magick++.h>
#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "cximage/codecs.h"
#include "cximage/cximage.h"
#include "win/handles.h"

namespace cximage {

namespace {

// A larger file of these formats is refused before it is read.
constexpr std::uint64_t kMaxFileBytes = 1ull << 30;

void InitMagick() {
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::width(CxImage::kMaxPixels);
        Magick::ResourceLimits::height(CxImage::kMaxPixels);
    });
}

const char* MagickName(unsigned format) {
    switch (format) {
        case CXIMAGE_FORMAT_BMP:
            return "BMP";
        case CXIMAGE_FORMAT_ICO:
            return "ICO";
        case CXIMAGE_FORMAT_TGA:
            return "TGA";
        case CXIMAGE_FORMAT_PCX:
            return "PCX";
        case CXIMAGE_FORMAT_WBMP:
            return "WBMP";
        case CXIMAGE_FORMAT_WMF:
            return "WMF";
        case CXIMAGE_FORMAT_PGX:
            return "PGX";
        case CXIMAGE_FORMAT_PNM:
            return "PNM";
        case CXIMAGE_FORMAT_RAS:
            return "SUN";
        case CXIMAGE_FORMAT_MNG:
            return "MNG";
        case CXIMAGE_FORMAT_PSD:
            return "PSD";
        case CXIMAGE_FORMAT_TIF:
            return "TIFF";
        default:
            return nullptr;
    }
}

bool ReadWholeFile(const std::string& path, std::vector<char>& bytes) {
    win::UniqueFile file(std::fopen(path.c_str(), "rb"));
    struct stat st {};
    if (!file || fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes)
        return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

bool WriteWholeFile(const std::string& path, const Magick::Blob& blob) {
    win::UniqueFile file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    if (std::fwrite(blob.data(), 1, blob.length(), file.get()) != blob.length()) return false;
    return std::fclose(file.release()) == 0;
}

long DpiOf(const Magick::Image& image, double value) {
    if (value <= 0 || value > 1e6) return 0;
    auto units = image.resolutionUnits();
    if (units == MagickCore::PixelsPerCentimeterResolution) value *= 2.54;
    return units == MagickCore::UndefinedResolution ? 0 : static_cast<long>(value + 0.5);
}

// Reads the file into blob and pings it as the format: image then knows its
// size and holds no pixels. Throws ImageMagick's exceptions.
bool PingFile(unsigned format, const std::string& path, Magick::Blob& blob, Magick::Image& image) {
    const char* name = MagickName(format);
    std::vector<char> bytes;
    if (!name || !ReadWholeFile(path, bytes)) return false;
    InitMagick();
    blob.update(bytes.data(), bytes.size());
    image.magick(name);
    if (format == CXIMAGE_FORMAT_TIF) {
        // libtiff warns of every private tag, and the kit's TIFF reader has
        // judged the directory already; its errors still fail. Only the
        // first page is read, as libtiff's side reads it.
        image.quiet(true);
        image.subImage(0);
        image.subRange(1);
    }
    image.ping(blob);
    return true;
}

// The picture's pixels as 1 (grey without alpha, when keepGrey), 3 or 4
// channels.
bool ExportPixels(Magick::Image& image, bool keepGrey, Pixels& px) {
    // CMYK and other spaces are exported as they are stored: turn them
    // into RGB first.
    auto space = image.colorSpace();
    if (space != MagickCore::sRGBColorspace && space != MagickCore::GRAYColorspace &&
        space != MagickCore::RGBColorspace)
        image.colorSpace(MagickCore::sRGBColorspace);
    const bool alpha = image.matte();
    const int channels = alpha ? 4 : keepGrey && space == MagickCore::GRAYColorspace ? 1 : 3;
    static const char* const kMaps[] = {nullptr, "R", nullptr, "RGB", "RGBA"};
    if (!px.Allocate(image.columns(), image.rows(), channels)) return false;
    image.write(0, 0, image.columns(), image.rows(), kMaps[channels], Magick::CharPixel,
                px.data.get());
    return true;
}

bool Decode(unsigned format, const std::string& path, bool keepGrey, Decoded& out) {
    try {
        Magick::Blob blob;
        Magick::Image image;
        if (!PingFile(format, path, blob, image) ||
            !PixelCountAllowed(image.columns(), image.rows()))
            return false;
        image.read(blob);
        if (!ExportPixels(image, keepGrey, out.pixels)) return false;
        out.xdpi = DpiOf(image, image.xResolution());
        out.ydpi = DpiOf(image, image.yResolution());
        return true;
    } catch (const std::exception&) {
        out.pixels = Pixels{};
        return false;
    }
}

}  // namespace

bool DecodeMagick(unsigned format, const std::string& path, Decoded& out) {
    return Decode(format, path, false, out);
}

bool DecodeMagickTiff(const std::string& path, Decoded& out) {
    return Decode(CXIMAGE_FORMAT_TIF, path, true, out);
}

bool PingMagick(unsigned format, const std::string& path, std::uint32_t& width,
                std::uint32_t& height) {
    try {
        Magick::Blob blob;
        Magick::Image image;
        if (!PingFile(format, path, blob, image)) return false;
        width = static_cast<std::uint32_t>(image.columns());
        height = static_cast<std::uint32_t>(image.rows());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool EncodeMagick(unsigned format, const Pixels& px, const std::string& path,
                  const EncodeOptions& opt) {
    const char* name = MagickName(format);
    if (!name) return false;
    InitMagick();
    try {
        const char* map = px.channels == 1 ? "I" : px.channels == 4 ? "RGBA" : "RGB";
        Magick::Image image;
        image.read(px.width, px.height, map, Magick::CharPixel, px.data.get());
        image.magick(name);
        // The rows are top down. Said so, the TGA writer marks its file that
        // way; otherwise it marks them bottom up and every other program
        // shows the picture upside down.
        image.orientation(MagickCore::TopLeftOrientation);
        image.resolutionUnits(MagickCore::PixelsPerInchResolution);
        image.density(Magick::Geometry(static_cast<size_t>(opt.xdpi > 0 ? opt.xdpi : 96),
                                       static_cast<size_t>(opt.ydpi > 0 ? opt.ydpi : 96)));
        Magick::Blob blob;
        image.write(&blob);
        return blob.length() > 0 && WriteWholeFile(path, blob);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace cximage
