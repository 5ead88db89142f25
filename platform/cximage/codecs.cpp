// Which bridge reads and writes each of the kit's format numbers.
#include "cximage/codecs.h"

#include "cximage/cximage.h"

namespace cximage {

namespace {

// The numbers that DecodeFormat may pass to ImageMagick. WMF and PSD are listed here but refused
// by CanEncode, so they can be read and not written.
bool IsMagickFormat(unsigned format) {
    switch (format) {
        case CXIMAGE_FORMAT_BMP:
        case CXIMAGE_FORMAT_ICO:
        case CXIMAGE_FORMAT_PCX:
        case CXIMAGE_FORMAT_WBMP:
        case CXIMAGE_FORMAT_WMF:
        case CXIMAGE_FORMAT_PGX:
        case CXIMAGE_FORMAT_PNM:
        case CXIMAGE_FORMAT_RAS:
        case CXIMAGE_FORMAT_MNG:
        case CXIMAGE_FORMAT_PSD:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool DecodeFormat(unsigned format, const std::string& path, Decoded& out) {
    switch (format) {
        case CXIMAGE_FORMAT_JPG:
            return DecodeJpeg(path, out);
        case CXIMAGE_FORMAT_PNG:
            return DecodePng(path, out);
        case CXIMAGE_FORMAT_GIF:
            return DecodeGif(path, out);
        case CXIMAGE_FORMAT_TIF:
            return DecodeTiff(path, out);
        case CXIMAGE_FORMAT_JP2:
            return DecodeJp2(path, out);
        case CXIMAGE_FORMAT_JPC:
            return DecodeJpc(path, out);
        case CXIMAGE_FORMAT_RAW:
            return DecodeRaw(path, out);
        case CXIMAGE_FORMAT_TGA:
            return DecodeTga(path, out);
        default:
            // The list is asked first, so a number without a reader, such as 18 (SKA), fails
            // without DecodeMagick being called.
            return IsMagickFormat(format) && DecodeMagick(format, path, out);
    }
}

// Works by number: 1 to 15 pass except WMF (10), and MNG (17) is let in by name. A format numbered
// above 15 stays unwritable until it is named here, as PSD (20) shows.
bool CanEncode(unsigned format) {
    // Nothing here writes camera raw, SKA or WMF.
    return format != CXIMAGE_FORMAT_UNKNOWN && format != CXIMAGE_FORMAT_RAW &&
           format != CXIMAGE_FORMAT_SKA && format != CXIMAGE_FORMAT_WMF &&
           (format <= CXIMAGE_FORMAT_RAS || format == CXIMAGE_FORMAT_MNG);
}

bool EncodeFormat(unsigned format, const Pixels& px, const std::string& path,
                  const EncodeOptions& opt) {
    // Has to come before the switch, whose default would otherwise hand refused numbers such as
    // WMF to EncodeMagick.
    if (!CanEncode(format)) return false;
    switch (format) {
        case CXIMAGE_FORMAT_JPG:
            return EncodeJpeg(px, path, opt);
        case CXIMAGE_FORMAT_PNG:
            return EncodePng(px, path, opt);
        case CXIMAGE_FORMAT_GIF:
            return EncodeGif(px, path, opt);
        case CXIMAGE_FORMAT_TIF:
            return EncodeTiff(px, path, opt);
        case CXIMAGE_FORMAT_JP2:
            return EncodeJp2(px, path, opt);
        case CXIMAGE_FORMAT_JPC:
            return EncodeJpc(px, path, opt);
        case CXIMAGE_FORMAT_BMP:
            return EncodeBmp(px, path, opt);
        // TGA ends up here although DecodeTga reads it; BMP is the reverse, read by ImageMagick
        // and written by EncodeBmp.
        default:
            return EncodeMagick(format, px, path, opt);
    }
}

}  // namespace cximage
