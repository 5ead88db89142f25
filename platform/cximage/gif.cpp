// GIF through giflib, with libimagequant choosing the palette of a picture
// that has more colours than GIF allows. Only the first frame is read.
#include <gif_lib.h>
#include <libimagequant.h>

#include <memory>
#include <vector>

#include "cximage/codecs.h"

namespace cximage {

namespace {

struct GifReader {
    GifFileType* gif = nullptr;
    ~GifReader() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

constexpr int kNoTransparency = -1;

// The transparent index of a graphic control extension, or -1.
int TransparentIndexOf(const GifByteType* ext) {
    // ext[0] is the block's length, so at least 4 is needed before ext[4] may be read; the low bit
    // of the flags in ext[1] says whether that index counts.
    if (!ext || ext[0] < 4 || !(ext[1] & 0x01)) return kNoTransparency;
    return ext[4];
}

// Reads the extension to its last sub-block, because the next record can only be found from there.
// A later graphic control extension replaces the earlier answer, even with "no transparency".
bool SkipExtension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* ext = nullptr;
    if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE) transparent = TransparentIndexOf(ext);
    while (ext)
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
    return true;
}

// The rows of a frame in the order the file stores them.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    // Four passes fill the gaps between one another. A height of 10 gives 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) order.push_back(y);
    return order;
}

// The picture is the first frame's own rectangle, as ImageMagick reads it:
// the logical screen around it is no more than a claim, and a small file
// can claim a screen of gigabytes.
bool ReadFrame(GifFileType* gif, int transparent, Decoded& out) {
    const GifImageDesc& desc = gif->Image;
    // Without any colour table the index is the grey level, as Pillow reads
    // such a file: the format leaves the colours to the reader then.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (desc.Width <= 0 || desc.Height <= 0) return false;
    // An alpha channel is made only when a transparent index was announced before the frame.
    int channels = transparent == kNoTransparency ? 3 : 4;
    Pixels& px = out.pixels;
    if (!px.Allocate(static_cast<std::uint64_t>(desc.Width),
                     static_cast<std::uint64_t>(desc.Height), channels))
        return false;
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    // Lines arrive in file order, and y is the row of the picture where each one belongs.
    for (int y : RowOrder(desc.Height, desc.Interlace)) {
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
        std::uint8_t* d = px.Row(static_cast<std::uint32_t>(y));
        for (GifPixelType index : line) {
            // An index past the palette is black.
            GifColorType c{0, 0, 0};
            if (!map)
                c = GifColorType{index, index, index};
            else if (index < map->ColorCount)
                c = map->Colors[index];
            d[0] = c.Red;
            d[1] = c.Green;
            d[2] = c.Blue;
            if (channels == 4) d[3] = index == transparent ? 0 : 255;
            d += channels;
        }
    }
    return true;
}

}  // namespace

// Walks the records up to the first image, gathering transparency from the extensions on the way,
// and returns as soon as that image has been read or has failed.
bool DecodeGif(const std::string& path, Decoded& out) {
    int err = 0;
    GifReader reader;
    reader.gif = DGifOpenFileName(path.c_str(), &err);
    if (!reader.gif) return false;
    int transparent = kNoTransparency;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(reader.gif, &type) == GIF_ERROR) return false;
        if (type == TERMINATE_RECORD_TYPE) return false;  // no picture at all
        if (type == EXTENSION_RECORD_TYPE) {
            if (!SkipExtension(reader.gif, transparent)) return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(reader.gif) == GIF_ERROR) return false;
        bool ok = ReadFrame(reader.gif, transparent, out);
        // A frame that breaks off midway leaves rows already written, so the caller gets an empty
        // picture instead of part of one.
        if (!ok) out.pixels = Pixels{};
        return ok;
    }
}

namespace {

// Frees the result and the image before the attributes they were made from, on every way out of
// Quantize.
struct Quantizer {
    liq_attr* attr = liq_attr_create();
    liq_image* image = nullptr;
    liq_result* result = nullptr;
    ~Quantizer() {
        if (result) liq_result_destroy(result);
        if (image) liq_image_destroy(image);
        if (attr) liq_attr_destroy(attr);
    }
};

// Hands libimagequant one row at a time, so no RGBA copy of the whole
// picture is made.
void RowToRgba(liq_color rowOut[], int row, int width, void* user) {
    const auto& px = *static_cast<const Pixels*>(user);
    const std::uint8_t* s = px.Row(static_cast<std::uint32_t>(row));
    for (int x = 0; x < width; ++x, s += px.channels) {
        // One channel is grey and is repeated for red, green and blue; without a fourth channel
        // the pixel is opaque.
        bool grey = px.channels == 1;
        rowOut[x] = liq_color{s[0], grey ? s[0] : s[1], grey ? s[0] : s[2],
                              px.channels == 4 ? s[3] : static_cast<unsigned char>(255)};
    }
}

// One byte per pixel, rows packed without padding, each an index into `colors`.
struct Indexed {
    std::unique_ptr<std::uint8_t[]> indices;
    std::vector<GifColorType> colors;
    int transparent = kNoTransparency;
};

// Half-transparent palette entries become the one transparent index GIF has.
void ChooseTransparency(const liq_palette& palette, Indexed& out, std::size_t count) {
    // With alphas 255, 0 and 100, entry 1 becomes the transparent index and remap is 0, 1, 1, so
    // pixels of entry 2 turn into 1. Entry 2 keeps its place in the palette, since moving it would
    // shift the indices after it.
    std::uint8_t remap[256];
    for (unsigned i = 0; i < palette.count; ++i) {
        remap[i] = static_cast<std::uint8_t>(i);
        const liq_color& c = palette.entries[i];
        out.colors.push_back(GifColorType{c.r, c.g, c.b});
        if (c.a >= 128) continue;
        if (out.transparent == kNoTransparency) out.transparent = static_cast<int>(i);
        remap[i] = static_cast<std::uint8_t>(out.transparent);
    }
    if (out.transparent == kNoTransparency) return;
    for (std::size_t i = 0; i < count; ++i) out.indices[i] = remap[out.indices[i]];
}

bool Quantize(const Pixels& px, Indexed& out) {
    Quantizer q;
    if (!q.attr) return false;
    // At most 256 colours, so that an index fits a byte and the remap table in ChooseTransparency.
    liq_set_max_colors(q.attr, 256);
    // The image keeps a pointer to px and calls RowToRgba for rows while quantizing and remapping,
    // so px must outlive it. The cast only satisfies the void pointer: the callback reads px as
    // const.
    q.image = liq_image_create_custom(q.attr, RowToRgba, const_cast<Pixels*>(&px),
                                      static_cast<int>(px.width), static_cast<int>(px.height), 0);
    if (!q.image || liq_image_quantize(q.image, q.attr, &q.result) != LIQ_OK) return false;
    liq_set_dithering_level(q.result, 1.0f);
    std::size_t count = static_cast<std::size_t>(px.width) * px.height;
    // A failed allocation gives null and a false return, not an exception.
    out.indices.reset(new (std::nothrow) std::uint8_t[count]);
    if (!out.indices ||
        liq_write_remapped_image(q.result, q.image, out.indices.get(), count) != LIQ_OK)
        return false;
    // The palette is fetched after remapping, which may still refine its colours. It belongs to
    // the result, so its colours are copied out before q is destroyed.
    ChooseTransparency(*liq_get_palette(q.result), out, count);
    return true;
}

// The destructor cleans up after an early return and ignores errors; a successful write goes
// through Close, which reports them.
struct GifWriter {
    GifFileType* gif = nullptr;
    ColorMapObject* map = nullptr;
    ~GifWriter() {
        int err = 0;
        if (gif) EGifCloseFile(gif, &err);
        if (map) GifFreeMapObject(map);
    }
    bool Close() {
        int err = 0;
        bool ok = EGifCloseFile(gif, &err) == GIF_OK;
        // Cleared even when closing failed, so that the destructor does not close the file a
        // second time.
        gif = nullptr;
        return ok;
    }
};

bool WriteIndexed(const Pixels& px, Indexed& img, const std::string& path) {
    // A GIF colour table has a power of two entries, at least 2. Five colours need 3 bits, so the
    // table grows to 8 with three black entries that no pixel uses.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(img.colors.size())) ++bits;
    img.colors.resize(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
    GifWriter w;
    int err = 0;
    w.map = GifMakeMapObject(1 << bits, img.colors.data());
    // With false, an existing file at the path is overwritten.
    w.gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!w.map || !w.gif) return false;
    // Graphic control extensions belong to GIF89a, and the version has to be set before the screen
    // descriptor, which writes the file's signature.
    if (img.transparent != kNoTransparency) EGifSetGifVersion(w.gif, true);
    if (EGifPutScreenDesc(w.gif, static_cast<int>(px.width), static_cast<int>(px.height), bits, 0,
                          w.map) == GIF_ERROR)
        return false;
    if (img.transparent != kNoTransparency) {
        // Flags with only the transparency bit set, a delay of zero in two bytes, then the index:
        // the layout TransparentIndexOf reads back, without the length byte.
        GifByteType control[4] = {0x01, 0, 0, static_cast<GifByteType>(img.transparent)};
        // The extension applies to the image that follows it, so it goes before the image
        // descriptor.
        if (EGifPutExtension(w.gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR) return false;
    }
    if (EGifPutImageDesc(w.gif, 0, 0, static_cast<int>(px.width), static_cast<int>(px.height),
                         false, nullptr) == GIF_ERROR)
        return false;
    // Rows go out top to bottom, as the descriptor declares the image not interlaced.
    for (std::uint32_t y = 0; y < px.height; ++y)
        if (EGifPutLine(w.gif, img.indices.get() + static_cast<std::size_t>(y) * px.width,
                        static_cast<int>(px.width)) == GIF_ERROR)
            return false;
    // Closing writes the trailer, so an error here means the file is incomplete and the encoding
    // counts as failed.
    return w.Close();
}

}  // namespace

bool EncodeGif(const Pixels& px, const std::string& path, const EncodeOptions&) {
    // GIF sides are 16-bit.
    if (px.width > 65535 || px.height > 65535) return false;
    Indexed img;
    // Quantizing comes first, so a failure there leaves the file at the path untouched.
    return Quantize(px, img) && WriteIndexed(px, img, path);
}

}  // namespace cximage
