// JPEG 2000 through OpenJPEG: the JP2 file format and the bare JPC code
// stream. Pictures are written losslessly (the reversible 5/3 wavelet).
#include <openjpeg.h>

#include <algorithm>
#include <cmath>

#include "cximage/codecs.h"

namespace cximage {

namespace {

// At most 2 GiB of OpenJPEG's 32-bit samples.
constexpr std::uint64_t kMaxSamples = std::uint64_t{1} << 29;

struct Codec {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~Codec() {
        if (stream) opj_stream_destroy(stream);
        if (codec) opj_destroy_codec(codec);
        if (image) opj_image_destroy(image);
    }
};

void Quiet(const char*, void*) {}

void SilenceCodec(opj_codec_t* codec) {
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
}

// One component's sample at a canvas position, scaled to 8 bits.
std::uint8_t Sample(const opj_image_comp_t& comp, std::uint32_t x, std::uint32_t y) {
    std::uint32_t cx = std::min(x / std::max(comp.dx, 1u), comp.w - 1);
    std::uint32_t cy = std::min(y / std::max(comp.dy, 1u), comp.h - 1);
    std::int64_t v = comp.data[static_cast<std::size_t>(cy) * comp.w + cx];
    if (comp.sgnd) v += std::int64_t{1} << (comp.prec - 1);
    std::int64_t max = (std::int64_t{1} << comp.prec) - 1;
    v = std::clamp<std::int64_t>(v, 0, max);
    return static_cast<std::uint8_t>(comp.prec == 8 ? v : (v * 255 + max / 2) / max);
}

bool ComponentsUsable(const opj_image_t& image) {
    if (image.numcomps < 1) return false;
    for (std::uint32_t c = 0; c < image.numcomps; ++c) {
        const opj_image_comp_t& comp = image.comps[c];
        if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec < 1 || comp.prec > 31)
            return false;
    }
    return true;
}

// A component's kind, as the channel definitions give it; others are
// unspecified.
constexpr OPJ_UINT16 kColourChannel = 0;
constexpr OPJ_UINT16 kOpacity = 1;
constexpr OPJ_UINT16 kPremultipliedOpacity = 2;

// The components that make the picture: one grey or three colour ones, and
// an alpha one or none (-1).
struct Layout {
    int colour[3] = {};
    int colours = 0;
    int alpha = -1;
};

// A file whose channel definitions mark opacity (OpenJPEG has put its
// colours in order by then) gives its colours and its first opacity
// channel; per-channel opacity has no other form here. Without that, as
// ImageMagick reads them: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA, and
// components past the fourth unused.
bool ChooseLayout(const opj_image_t& image, Layout& layout) {
    const int count = static_cast<int>(image.numcomps);
    for (int c = 0; c < count; ++c) {
        const OPJ_UINT16 kind = image.comps[c].alpha;
        if (kind == kColourChannel && layout.colours < 3)
            layout.colour[layout.colours++] = c;
        else if ((kind == kOpacity || kind == kPremultipliedOpacity) && layout.alpha < 0)
            layout.alpha = c;
    }
    if (layout.alpha < 0) {
        layout.colours = count >= 3 ? 3 : 1;
        for (int c = 0; c < layout.colours; ++c) layout.colour[c] = c;
        layout.alpha = count == 2 ? 1 : count >= 4 ? 3 : -1;
    } else if (layout.colours == 2 || image.color_space == OPJ_CLRSPC_GRAY) {
        layout.colours = 1;
    }
    return layout.colours > 0;
}

std::uint8_t Clamp8(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// sYCC and e-sYCC samples (ITU-R BT.601 luma and chroma) to RGB.
void YccToRgb(std::uint8_t* p) {
    double y = p[0], cb = p[1] - 128.0, cr = p[2] - 128.0;
    p[0] = Clamp8(y + 1.402 * cr);
    p[1] = Clamp8(y - 0.344136 * cb - 0.714136 * cr);
    p[2] = Clamp8(y + 1.772 * cb);
}

bool CopyOut(const opj_image_t& image, Pixels& px) {
    Layout layout;
    if (!ComponentsUsable(image) || !ChooseLayout(image, layout)) return false;
    std::uint32_t width = image.x1 - image.x0, height = image.y1 - image.y0;
    // The file's colour space decides how the samples become RGB: OpenJPEG
    // hands them over as stored.
    const bool ycc =
        (image.color_space == OPJ_CLRSPC_SYCC || image.color_space == OPJ_CLRSPC_EYCC) &&
        layout.colours == 3;
    // Grey with alpha is kept as RGBA: the kit has no two-channel form.
    const int channels = layout.alpha >= 0 ? 4 : layout.colours;
    if (!px.Allocate(width, height, channels)) return false;
    std::uint8_t pixel[4] = {};
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* d = px.Row(y);
        for (std::uint32_t x = 0; x < width; ++x, d += channels) {
            for (int c = 0; c < layout.colours; ++c)
                pixel[c] = Sample(image.comps[layout.colour[c]], x, y);
            if (layout.colours == 1) pixel[1] = pixel[2] = pixel[0];
            if (layout.alpha >= 0) pixel[3] = Sample(image.comps[layout.alpha], x, y);
            if (ycc) YccToRgb(pixel);
            std::copy_n(pixel, channels, d);
        }
    }
    return true;
}

bool Decode(OPJ_CODEC_FORMAT format, const std::string& path, Decoded& out) {
    Codec d;
    d.codec = opj_create_decompress(format);
    if (!d.codec) return false;
    SilenceCodec(d.codec);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(d.codec, &params)) return false;
    d.stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
    if (!d.stream || !opj_read_header(d.stream, d.codec, &d.image)) return false;
    // The sides are known before any sample is decoded. OpenJPEG keeps 4
    // bytes per sample, so its planes are bounded as well as the result.
    std::uint64_t width = d.image->x1 - d.image->x0, height = d.image->y1 - d.image->y0;
    if (d.image->x1 <= d.image->x0 || d.image->y1 <= d.image->y0 ||
        !PixelCountAllowed(width, height) || width * height * d.image->numcomps > kMaxSamples)
        return false;
    if (!opj_decode(d.codec, d.stream, d.image) || !opj_end_decompress(d.codec, d.stream))
        return false;
    bool ok = CopyOut(*d.image, out.pixels);
    if (!ok) out.pixels = Pixels{};
    return ok;
}

// As many wavelet levels as the smaller side allows, at most the default 6.
int Resolutions(const Pixels& px) {
    std::uint32_t side = std::min(px.width, px.height);
    int levels = 1;
    while (levels < 6 && (side >> levels) >= 1) ++levels;
    return levels;
}

opj_image_t* MakeImage(const Pixels& px) {
    opj_image_cmptparm_t parts[4] = {};
    for (int c = 0; c < px.channels; ++c) {
        parts[c].dx = parts[c].dy = 1;
        parts[c].w = px.width;
        parts[c].h = px.height;
        parts[c].prec = 8;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(px.channels), parts,
                                          px.channels == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!image) return nullptr;
    image->x1 = px.width;
    image->y1 = px.height;
    if (px.HasAlpha()) image->comps[3].alpha = 1;
    std::size_t count = static_cast<std::size_t>(px.width) * px.height;
    const std::uint8_t* s = px.data.get();
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < px.channels; ++c) image->comps[c].data[i] = *s++;
    return image;
}

bool Encode(OPJ_CODEC_FORMAT format, const Pixels& px, const std::string& path) {
    Codec e;
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;  // lossless
    params.cp_disto_alloc = 1;
    params.numresolution = Resolutions(px);
    params.tcp_mct = px.channels >= 3 ? 1 : 0;
    e.image = MakeImage(px);
    e.codec = opj_create_compress(format);
    if (!e.image || !e.codec) return false;
    SilenceCodec(e.codec);
    if (!opj_setup_encoder(e.codec, &params, e.image)) return false;
    e.stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    return e.stream && opj_start_compress(e.codec, e.image, e.stream) &&
           opj_encode(e.codec, e.stream) && opj_end_compress(e.codec, e.stream);
}

}  // namespace

bool DecodeJp2(const std::string& path, Decoded& out) { return Decode(OPJ_CODEC_JP2, path, out); }

bool DecodeJpc(const std::string& path, Decoded& out) { return Decode(OPJ_CODEC_J2K, path, out); }

bool EncodeJp2(const Pixels& px, const std::string& path, const EncodeOptions&) {
    return Encode(OPJ_CODEC_JP2, px, path);
}

bool EncodeJpc(const Pixels& px, const std::string& path, const EncodeOptions&) {
    return Encode(OPJ_CODEC_J2K, px, path);
}

}  // namespace cximage
