/*
 * Makes HEIC pictures with a chosen orientation and reads a picture's size back, both through
 * libheif. WriteTurnedHeic decodes the source to RGB, copies the rows into a libheif image,
 * encodes it and writes the file. Each libheif object passes to an owner once the call that makes
 * it has succeeded, so that the early returns release it.
 */
#include "support/heicfixture.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

#include "support/magickcli.h"
#include "support/tifffixture.h"

namespace {

// Makes a release function part of the deleter's type, so that an Owned pointer stores no function
// pointer and cannot be paired with the wrong one at run time.
template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* p) const {
        Free(p);
    }
};
template <typename T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

constexpr int kQuality = 95;
constexpr std::uint32_t kOrientationTag = 274;

}  // namespace

// The pixels are encoded as decoded, not turned; the orientation travels beside them. It is cast
// without a check, so it must be one of the Exif values 1 to 8, which heif_orientation shares.
bool WriteTurnedHeic(const std::string& picture, const std::string& heic, int orientation) {
    DecodedImage rgb = DecodeRgb(picture);
    if (rgb.Empty()) return false;
    heif_image* raw = nullptr;
    if (heif_image_create(rgb.width, rgb.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &raw)
            .code != heif_error_Ok)
        return false;
    Owned<heif_image, heif_image_release> image(raw);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width, rgb.height, 8)
            .code != heif_error_Ok)
        return false;
    int stride = 0;
    std::uint8_t* rows = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.width) * 3;
    // libheif may pad its rows, so each one starts stride bytes after the last, while only the
    // pixels are copied: 15 bytes for a width of 5.
    for (int y = 0; y < rgb.height; ++y)
        std::memcpy(rows + static_cast<std::size_t>(y) * stride, rgb.At(0, y), rowBytes);

    Owned<heif_context, heif_context_free> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)
            .code != heif_error_Ok)
        return false;
    Owned<heif_encoder, heif_encoder_release> encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), kQuality);
    Owned<heif_encoding_options, heif_encoding_options_free> options(heif_encoding_options_alloc());
    options->image_orientation = static_cast<heif_orientation>(orientation);
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(),
                                  &rawHandle)
            .code != heif_error_Ok)
        return false;
    Owned<heif_image_handle, heif_image_handle_release> handle(rawHandle);
    // Exif data is a TIFF structure, so a small TIFF with the orientation tag serves. Orientation
    // 1 means not turned, and such a file gets no Exif.
    if (orientation != 1) {
        const std::string exif =
            MakeTiff({{kOrientationTag, 3, {static_cast<std::uint32_t>(orientation)}, ""}}, "");
        if (heif_context_add_exif_metadata(context.get(), handle.get(), exif.data(),
                                           static_cast<int>(exif.size()))
                .code != heif_error_Ok)
            return false;
    }
    return heif_context_write_to_file(context.get(), heic.c_str()).code == heif_error_Ok;
}

bool LibheifPrimarySize(const std::string& heic, int& width, int& height) {
    Owned<heif_context, heif_context_free> context(heif_context_alloc());
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_read_from_file(context.get(), heic.c_str(), nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return false;
    Owned<heif_image_handle, heif_image_handle_release> handle(rawHandle);
    // These sizes include the file's own turning: a picture of 40 by 30 written with orientation 6
    // gives 30 by 40. On failure above, width and height keep their old values.
    width = heif_image_handle_get_width(handle.get());
    height = heif_image_handle_get_height(handle.get());
    return true;
}
