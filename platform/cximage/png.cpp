// PNG through libpng's full interface: every bit depth, palette and
// transparency form becomes 8-bit grey, RGB or RGBA samples. 16-bit samples
// are scaled to 8 bits as they are: they hold the same encoded values as an
// 8-bit file would, not linear light. The setjmp stays in ReadStream and
// WriteStream, which hold no object with a destructor.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "cximage/codecs.h"
#include "cximage/cximage.h"
#include "win/handles.h"

namespace cximage {

namespace {

constexpr int kCompressionLevel = 4;

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

png_uint_32 DotsPerMetre(long dpi) {
    return dpi > 0 ? static_cast<png_uint_32>(std::lround(dpi / 0.0254)) : 0;
}

int ColorTypeOf(const Pixels& px) {
    if (px.channels == 1) return PNG_COLOR_TYPE_GRAY;
    return px.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
}

bool WriteStream(std::FILE* file, png_structp png, png_infop info, const Pixels& px,
                 const EncodeOptions& opt) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_compression_level(png, kCompressionLevel);
    png_set_IHDR(png, info, px.width, px.height, 8, ColorTypeOf(px), PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_uint_32 xres = DotsPerMetre(opt.xdpi), yres = DotsPerMetre(opt.ydpi);
    if (xres && yres) png_set_pHYs(png, info, xres, yres, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < px.height; ++y) png_write_row(png, px.Row(y));
    png_write_end(png, info);
    return true;
}

// Sets up the transformations to 8-bit grey, RGB or RGBA; the channel
// count that results.
int RequestEightBitSamples(png_structp png, png_infop info) {
    int colorType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    bool color = colorType & PNG_COLOR_MASK_COLOR;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (!color && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    // The kit has no grey-with-alpha form.
    if (!color && alpha) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return alpha ? 4 : color ? 3 : 1;
}

bool ReadStream(std::FILE* file, png_structp png, png_infop info, Pixels& px,
                std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_user_limits(png, CxImage::kMaxPixels, CxImage::kMaxPixels);
    png_read_info(png, info);
    int channels = RequestEightBitSamples(png, info);
    if (png_get_rowbytes(png, info) !=
            static_cast<png_size_t>(png_get_image_width(png, info)) * channels ||
        !px.Allocate(png_get_image_width(png, info), png_get_image_height(png, info), channels))
        return false;
    rows.resize(px.height);
    for (std::uint32_t y = 0; y < px.height; ++y) rows[y] = px.Row(y);
    // The picture is complete once its rows are: what follows them is not
    // read.
    png_read_image(png, rows.data());
    return true;
}

}  // namespace

bool DecodePng(const std::string& path, Decoded& out) {
    win::UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    bool ok = info && ReadStream(file.get(), png, info, out.pixels, rows);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) out.pixels = Pixels{};
    return ok;
}

bool EncodePng(const Pixels& px, const std::string& path, const EncodeOptions& opt) {
    win::UniqueFile file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    bool ok = info && WriteStream(file.get(), png, info, px, opt);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok && std::fflush(file.get()) == 0 && !std::ferror(file.get()) &&
           std::fclose(file.release()) == 0;
}

}  // namespace cximage
