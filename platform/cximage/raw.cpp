// Camera raw through LibRaw: developed with its defaults into 8-bit RGB.
// Nothing here writes camera raw.
#include <libraw/libraw.h>

#include <cstring>

#include "cximage/codecs.h"

namespace cximage {

namespace {

// Owns the LibRaw handle and the developed image, so every early return frees both, the image
// first. raw is null when libraw_init fails, so it is tested before use.
struct RawProcessor {
    libraw_data_t* raw = libraw_init(0);
    libraw_processed_image_t* developed = nullptr;
    ~RawProcessor() {
        if (developed) libraw_dcraw_clear_mem(developed);
        if (raw) libraw_close(raw);
    }
};

}  // namespace

bool IsCameraRaw(const std::string& path) {
    RawProcessor p;
    // Opening identifies the file without unpacking its pixels, which keeps this test cheap.
    return p.raw && libraw_open_file(p.raw, path.c_str()) == LIBRAW_SUCCESS &&
           p.raw->idata.raw_count > 0 && p.raw->sizes.raw_width > 0;
}

bool ReadRawSize(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    RawProcessor p;
    if (!p.raw || libraw_open_file(p.raw, path.c_str()) != LIBRAW_SUCCESS) return false;
    // Developing turns the picture as the camera recorded it.
    libraw_adjust_sizes_info_only(p.raw);
    // Read only after the adjusting call, which updates these two fields.
    width = p.raw->sizes.iwidth;
    height = p.raw->sizes.iheight;
    return true;
}

bool DecodeRaw(const std::string& path, Decoded& out) {
    RawProcessor p;
    if (!p.raw || libraw_open_file(p.raw, path.c_str()) != LIBRAW_SUCCESS) return false;
    // The raw sizes bound what developing makes.
    if (!PixelCountAllowed(p.raw->sizes.raw_width, p.raw->sizes.raw_height) ||
        libraw_unpack(p.raw) != LIBRAW_SUCCESS || libraw_dcraw_process(p.raw) != LIBRAW_SUCCESS)
        return false;
    int err = 0;
    // Kept in p so that the destructor frees it on each return below.
    p.developed = libraw_dcraw_make_mem_image(p.raw, &err);
    const libraw_processed_image_t* img = p.developed;
    if (!img || img->type != LIBRAW_IMAGE_BITMAP || img->bits != 8 ||
        (img->colors != 1 && img->colors != 3))
        return false;
    if (!out.pixels.Allocate(img->width, img->height, img->colors)) return false;
    // The copy needs exactly width x height x colours bytes: 4000 x 3000 in 3 colours is
    // 36,000,000. On a mismatch the new buffer is dropped, as its samples were never set.
    if (img->data_size != out.pixels.Bytes()) {
        out.pixels = Pixels{};
        return false;
    }
    std::memcpy(out.pixels.data.get(), img->data, out.pixels.Bytes());
    return true;
}

}  // namespace cximage
