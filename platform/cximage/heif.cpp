// HEIF (HEIC, AVIF) through libheif: only the size is read; converting goes
// through the ImageMagick routes.
#include <libheif/heif.h>

#include <array>
#include <cstdio>

#include "cximage/codecs.h"
#include "win/handles.h"

namespace cximage {

namespace {

struct HeifContext {
    heif_context* context = heif_context_alloc();
    heif_image_handle* primary = nullptr;
    ~HeifContext() {
        if (primary) heif_image_handle_release(primary);
        if (context) heif_context_free(context);
    }
};

// The file type box names a HEIF brand: other ISO media files (MP4, MOV)
// are left alone.
bool HasHeifBrand(const std::string& path) {
    std::array<std::uint8_t, 64> head{};
    win::UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::size_t n = std::fread(head.data(), 1, head.size(), file.get());
    heif_filetype_result type = heif_check_filetype(head.data(), static_cast<int>(n));
    return type == heif_filetype_yes_supported || type == heif_filetype_yes_unsupported;
}

}  // namespace

bool ReadHeifSize(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    if (!HasHeifBrand(path)) return false;
    HeifContext heif;
    if (!heif.context ||
        heif_context_read_from_file(heif.context, path.c_str(), nullptr).code != heif_error_Ok ||
        heif_context_get_primary_image_handle(heif.context, &heif.primary).code != heif_error_Ok)
        return false;
    int w = heif_image_handle_get_width(heif.primary);
    int h = heif_image_handle_get_height(heif.primary);
    if (w <= 0 || h <= 0) return false;
    width = static_cast<std::uint32_t>(w);
    height = static_cast<std::uint32_t>(h);
    return true;
}

}  // namespace cximage
