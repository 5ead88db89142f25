// JPEG through libjpeg-turbo. The setjmp error handling stays inside the
// functions below, which hold no object with a destructor.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "cximage/codecs.h"
#include "cximage/ops.h"
#include "cximage/orientation.h"
#include "win/handles.h"

namespace cximage {

namespace {

// A progressive file can hold any number of scans, each a full pass over
// the picture: beyond this many the file is taken as hostile.
constexpr int kMaxScans = 1000;
constexpr JDIMENSION kRowBatch = 16;
constexpr int kFullChromaQuality = 90;
constexpr int kExifMarker = JPEG_APP0 + 1;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings that mean the data is cut short or damaged end the decode: a
// picture padded with grey must not pass for the file's content.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
        code == JWRN_BOGUS_PROGRESSION)
        OnError(cinfo);
}

void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) OnError(cinfo);
}

void InstallErrorManager(j_common_ptr cinfo, ErrorManager& err) {
    cinfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
}

long DotsPerInch(int unit, unsigned density) {
    if (unit == 1) return static_cast<long>(density);
    if (unit == 2) return static_cast<long>(density * 254 / 100);
    return 0;
}

// Adobe CMYK files store the inks inverted.
void CmykRowToRgb(const JSAMPLE* in, std::uint8_t* out, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        unsigned k = in[3];
        out[0] = static_cast<std::uint8_t>((in[0] * k + 127) / 255);
        out[1] = static_cast<std::uint8_t>((in[1] * k + 127) / 255);
        out[2] = static_cast<std::uint8_t>((in[2] * k + 127) / 255);
    }
}

bool ReadRows(jpeg_decompress_struct& cinfo, Pixels& px, JSAMPLE* cmykRow) {
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[kRowBatch];
        JDIMENSION first = cinfo.output_scanline;
        if (cmykRow) {
            rows[0] = cmykRow;
            if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) return false;
            CmykRowToRgb(cmykRow, px.Row(first), cinfo.output_width);
            continue;
        }
        JDIMENSION n = 0;
        while (n < kRowBatch && first + n < cinfo.output_height) {
            rows[n] = px.Row(first + n);
            ++n;
        }
        if (jpeg_read_scanlines(&cinfo, rows, n) == 0) return false;
    }
    return true;
}

// The orientation recorded in the first Exif block read with the header.
int OrientationOf(const jpeg_decompress_struct& cinfo) {
    static constexpr unsigned char kExifId[] = {'E', 'x', 'i', 'f', 0, 0};
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == kExifMarker && m->data_length > sizeof kExifId &&
            std::memcmp(m->data, kExifId, sizeof kExifId) == 0)
            return ExifOrientation(m->data + sizeof kExifId, m->data_length - sizeof kExifId);
    return kOrientationNormal;
}

bool DecodeStream(std::FILE* file, jpeg_decompress_struct& cinfo, ErrorManager& err,
                  jpeg_progress_mgr& progress, Decoded& out) {
    InstallErrorManager(reinterpret_cast<j_common_ptr>(&cinfo), err);
    if (setjmp(err.jump)) return false;
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = OnProgress;
    cinfo.progress = &progress;
    jpeg_stdio_src(&cinfo, file);
    jpeg_save_markers(&cinfo, kExifMarker, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    // Read now: finishing the decode frees the saved markers.
    const int orientation = OrientationOf(cinfo);

    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    int channels = cinfo.num_components == 1 ? 1 : 3;
    cinfo.out_color_space = channels == 1 ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_RGB;
    if (!out.pixels.Allocate(cinfo.image_width, cinfo.image_height, channels)) return false;

    jpeg_start_decompress(&cinfo);
    JSAMPLE* cmykRow = nullptr;
    if (cmyk)
        cmykRow = static_cast<JSAMPLE*>((*cinfo.mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4));
    if (!ReadRows(cinfo, out.pixels, cmykRow)) return false;
    jpeg_finish_decompress(&cinfo);
    out.xdpi = DotsPerInch(cinfo.density_unit, cinfo.X_density);
    out.ydpi = DotsPerInch(cinfo.density_unit, cinfo.Y_density);
    return TurnAsTaken(out, orientation);
}

// flat: room for kRowBatch rows of three samples, where a picture with
// alpha is laid on white row by row.
bool EncodeStream(std::FILE* file, jpeg_compress_struct& cinfo, ErrorManager& err, const Pixels& px,
                  const EncodeOptions& opt, std::uint8_t* flat) {
    InstallErrorManager(reinterpret_cast<j_common_ptr>(&cinfo), err);
    if (setjmp(err.jump)) return false;
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = px.width;
    cinfo.image_height = px.height;
    // JPEG keeps no alpha: transparent and half-transparent parts are laid
    // on white, as every other JPEG the program writes, rather than showing
    // the colours they hid.
    const bool onWhite = px.HasAlpha();
    cinfo.input_components = onWhite ? 3 : px.channels;
    cinfo.in_color_space = px.channels == 1 ? JCS_GRAYSCALE : JCS_EXT_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, opt.quality, TRUE);
    // Halved chroma smears colour edges, which shows at high quality: there
    // colour keeps the full resolution, as in ImageMagick and libvips.
    if (opt.quality >= kFullChromaQuality && px.channels > 1) {
        cinfo.comp_info[0].h_samp_factor = 1;
        cinfo.comp_info[0].v_samp_factor = 1;
    }
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    cinfo.X_density = static_cast<UINT16>(opt.xdpi > 0 && opt.xdpi <= 65535 ? opt.xdpi : 96);
    cinfo.Y_density = static_cast<UINT16>(opt.ydpi > 0 && opt.ydpi <= 65535 ? opt.ydpi : 96);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[kRowBatch];
        JDIMENSION n = 0;
        while (n < kRowBatch && cinfo.next_scanline + n < cinfo.image_height) {
            const std::uint8_t* row = px.Row(cinfo.next_scanline + n);
            if (onWhite) {
                std::uint8_t* out = flat + static_cast<std::size_t>(n) * px.width * 3;
                FlattenOnto(row, out, px.width, Rgb{255, 255, 255});
                row = out;
            }
            rows[n] = const_cast<JSAMPLE*>(row);
            ++n;
        }
        jpeg_write_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

bool DecodeJpeg(const std::string& path, Decoded& out) {
    win::UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager err;
    jpeg_progress_mgr progress{};
    bool ok = DecodeStream(file.get(), cinfo, err, progress, out);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) out.pixels = Pixels{};
    return ok;
}

bool EncodeJpeg(const Pixels& px, const std::string& path, const EncodeOptions& opt) {
    std::unique_ptr<std::uint8_t[]> flat;
    if (px.HasAlpha()) {
        flat.reset(new (std::nothrow)
                       std::uint8_t[static_cast<std::size_t>(px.width) * 3 * kRowBatch]);
        if (!flat) return false;
    }
    win::UniqueFile file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager err;
    bool ok = EncodeStream(file.get(), cinfo, err, px, opt, flat.get());
    jpeg_destroy_compress(&cinfo);
    return ok && std::fflush(file.get()) == 0 && !std::ferror(file.get()) &&
           std::fclose(file.release()) == 0;
}

}  // namespace cximage
