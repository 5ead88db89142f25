// Writing BMP. Grey and RGB pictures go through libjpeg-turbo's own BMP
// writer (8-bit with a grey palette, or 24-bit), which streams rows
// straight from the kit's buffer; pictures with alpha go through stb's
// writer, which keeps the alpha in a 32-bit bitmap. Reading BMP is
// ImageMagick's (magick.cpp), which covers every variant.
#include <turbojpeg.h>

#include <cstdio>
#include <memory>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "cximage/codecs.h"
#include "win/handles.h"

namespace cximage {

namespace {

struct Sink {
    std::FILE* file;
    bool failed = false;
};

void WriteToSink(void* context, void* data, int size) {
    auto* sink = static_cast<Sink*>(context);
    if (!sink->failed && std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) !=
                             static_cast<std::size_t>(size))
        sink->failed = true;
}

bool EncodeWithAlpha(const Pixels& px, const std::string& path) {
    win::UniqueFile file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    Sink sink{file.get()};
    if (!stbi_write_bmp_to_func(WriteToSink, &sink, static_cast<int>(px.width),
                                static_cast<int>(px.height), 4, px.data.get()))
        return false;
    return !sink.failed && std::fclose(file.release()) == 0;
}

}  // namespace

bool EncodeBmp(const Pixels& px, const std::string& path, const EncodeOptions&) {
    // BMP sides and file sizes are 32-bit signed.
    if (px.width > 0x7FFFFFFF / 4 || px.Bytes() > 0x7FFFFFFF - 1024) return false;
    if (px.HasAlpha()) return EncodeWithAlpha(px, path);
    // tjSaveImage picks the file type by the name's extension: the path
    // given here ends in ".bmp".
    int format = px.channels == 1 ? TJPF_GRAY : TJPF_RGB;
    return tjSaveImage(path.c_str(), const_cast<std::uint8_t*>(px.data.get()),
                       static_cast<int>(px.width), 0, static_cast<int>(px.height), format, 0) == 0;
}

}  // namespace cximage
