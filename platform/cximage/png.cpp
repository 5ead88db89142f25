// PNG through libpng: reading with its simplified interface, which expands
// every bit depth, palette and transparency form to 8-bit samples; writing
// with the full interface, for the resolution chunk. The setjmp stays in
// WriteStream, which holds no object with a destructor.
#include <png.h>

#include <cmath>
#include <cstdio>

#include "cximage/codecs.h"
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

}  // namespace

bool DecodePng(const std::string& path, Decoded& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    bool color = image.format & PNG_FORMAT_FLAG_COLOR;
    bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    int channels = alpha ? 4 : color ? 3 : 1;
    image.format = alpha ? PNG_FORMAT_RGBA : color ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    if (!out.pixels.Allocate(image.width, image.height, channels)) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, out.pixels.data.get(),
                               static_cast<png_int_32>(out.pixels.Stride()), nullptr)) {
        png_image_free(&image);
        out.pixels = Pixels{};
        return false;
    }
    return true;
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
