// Text drawing for CxImage: FreeType glyphs from the faces FontSet picks,
// laid out line by line and blended into the kit's pixels.
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "cximage/cximage.h"
#include "cximage/fonts.h"
#include "cximage/ops.h"
#include "cximage/pixels.h"
#include "win/text.h"

namespace cximage {

namespace {

// Text longer than this many pixels across is cut: nothing is drawn past
// the kit's own pixel limit anyway.
constexpr long kMaxLineWidth = 1L << 20;

// DrawStringEx tests only for centre and right, so any other number is laid out as left.
enum Align : long { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

struct Ink {
    Rgb color;
    bool smooth = true;
    bool setAlpha = false;
};

// Starts with one empty line, so empty text still gives one. "a\r\n\nb" gives "a", "" and "b": a
// carriage return is dropped wherever it stands.
std::vector<std::u32string> SplitLines(const wchar_t* text) {
    std::vector<std::u32string> lines(1);
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'\r') continue;
        if (*p == L'\n') {
            lines.emplace_back();
            continue;
        }
        lines.back() += static_cast<char32_t>(*p);
    }
    return lines;
}

// Measuring and drawing share these flags, so that the advances LineWidth adds up match those
// DrawLine steps by.
FT_Int32 LoadFlags(const Ink& ink) {
    return FT_LOAD_DEFAULT | (ink.smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
}

long LineWidth(FontSet& fonts, const std::u32string& line, const Ink& ink) {
    long width = 0;
    for (char32_t ch : line) {
        FT_Face face = fonts.FaceFor(ch);
        // Advances are in 1/64 pixel: 704 is 11 pixels. A glyph that fails to load adds nothing,
        // just as DrawLine skips it.
        if (FT_Load_Char(face, ch, LoadFlags(ink)) == 0) width += face->glyph->advance.x >> 6;
        if (width > kMaxLineWidth) break;
    }
    return width;
}

// The coverage of one bitmap pixel, 0..255.
unsigned Coverage(const FT_Bitmap& bm, unsigned x, unsigned y) {
    // The pitch may be negative for rows stored bottom-up, so the product must be signed.
    const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
    // One bit per pixel, leftmost in the high bit: x = 10 is byte 1, mask 0x20.
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    return row[x];
}

void BlendInto(std::uint8_t* d, int channels, const Ink& ink, unsigned a) {
    auto mix = [a](unsigned fg, unsigned bg) {
        // Adding 127 rounds to nearest: ink 100 over 0 at coverage 254 gives 25527 / 255 = 100,
        // not 99.
        return static_cast<std::uint8_t>((fg * a + bg * (255 - a) + 127) / 255);
    };
    if (channels == 1) {
        d[0] = mix(Luminance(ink.color.r, ink.color.g, ink.color.b), d[0]);
        return;
    }
    d[0] = mix(ink.color.r, d[0]);
    d[1] = mix(ink.color.g, d[1]);
    d[2] = mix(ink.color.b, d[2]);
    // Alpha only ever rises: 200 stays 200 under coverage 90. Without setAlpha it is left alone,
    // so text on a fully transparent area stays invisible.
    if (channels == 4 && ink.setAlpha)
        d[3] = std::max<std::uint8_t>(d[3], static_cast<std::uint8_t>(a));
}

void BlitGlyph(Pixels& px, const FT_GlyphSlot glyph, long left, long top, const Ink& ink) {
    const FT_Bitmap& bm = glyph->bitmap;
    for (unsigned gy = 0; gy < bm.rows; ++gy) {
        long y = top + gy;
        // Positions are signed because a glyph may begin above or left of the picture; only its
        // outside pixels are skipped.
        if (y < 0 || y >= static_cast<long>(px.height)) continue;
        std::uint8_t* row = px.Row(static_cast<std::uint32_t>(y));
        for (unsigned gx = 0; gx < bm.width; ++gx) {
            long x = left + gx;
            if (x < 0 || x >= static_cast<long>(px.width)) continue;
            unsigned a = Coverage(bm, gx, gy);
            if (a) BlendInto(row + x * px.channels, px.channels, ink, a);
        }
    }
}

void DrawLine(Pixels& px, FontSet& fonts, const std::u32string& line, long penX, long baseline,
              const Ink& ink) {
    for (char32_t ch : line) {
        if (penX > static_cast<long>(px.width)) break;
        FT_Face face = fonts.FaceFor(ch);
        if (FT_Load_Char(face, ch, LoadFlags(ink) | FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        // bitmap_top counts upward from the baseline: with the baseline at 20 and a top of 9, the
        // glyph starts at row 11.
        BlitGlyph(px, g, penX + g->bitmap_left, baseline - g->bitmap_top, ink);
        penX += g->advance.x >> 6;
    }
}

FontRequest RequestOf(const CxLogFont& lf) {
    FontRequest request;
    // The length is bounded by the array, as a full name field may have no terminator.
    std::wstring face(lf.lfFaceName, wcsnlen(lf.lfFaceName, std::size(lf.lfFaceName)));
    request.family = win::ToUtf8(face);
    request.bold = lf.lfWeight >= 600;
    request.italic = lf.lfItalic != 0;
    // As on Windows: a negative height is the character (em) height, a
    // positive one the cell height.
    if (lf.lfHeight < 0) request.emPixels = -lf.lfHeight;
    // A height of 0 sets neither size and leaves the request's defaults.
    if (lf.lfHeight > 0) request.cellPixels = lf.lfHeight;
    return request;
}

}  // namespace

}  // namespace cximage

void CxImage::InitTextInfo(tagCxTextInfo* txt) {
    if (!txt) return;
    *txt = tagCxTextInfo{};
    // Copying at most one less than the array's size keeps the zero that the reset put at its end.
    std::wcsncpy(txt->lfont.lfFaceName, L"Arial", std::size(txt->lfont.lfFaceName) - 1);
    txt->lfont.lfHeight = -12;
    txt->lfont.lfWeight = 400;
    txt->lfont.lfQuality = 2;  // proof quality
    txt->fcolor = 0;
    txt->align = cximage::kAlignCenter;
    txt->smooth = 1;
    txt->b_color = 0xFFFFFF;
    txt->b_opacity = 0.0f;
    txt->b_round = 20;
}

long CxImage::DrawStringEx(HDC, long x, long y, tagCxTextInfo* pTextType, bool bSetAlpha) {
    using namespace cximage;
    if (!IsValid() || !pTextType) return 0;
    tagCxTextInfo& info = *pTextType;
    // Written into the caller's own struct, so that SplitLines is sure to find an end.
    info.text[std::size(info.text) - 1] = L'\0';
    FontSet fonts(RequestOf(info.lfont));
    if (!fonts.Ok()) return 0;
    Ink ink{Rgb{GetRValue(info.fcolor), GetGValue(info.fcolor), GetBValue(info.fcolor)},
            info.smooth != 0, bSetAlpha};
    // Coloured text on a grey picture makes it a colour picture.
    bool greyInk = ink.color.r == ink.color.g && ink.color.g == ink.color.b;
    // Done before any drawing, so when memory is short the picture is returned unchanged with 0.
    // Grey ink keeps the single channel.
    if (m_pixels->channels == 1 && !greyInk && !GrayToRgb(*m_pixels)) return 0;
    // y is the top of the first line, while glyphs are placed from the baseline.
    long baseline = y + fonts.Ascender();
    for (const std::u32string& line : SplitLines(info.text)) {
        long width = LineWidth(fonts, line, ink);
        long left = info.align == kAlignCenter  ? x - width / 2
                    : info.align == kAlignRight ? x - width
                                                : x;
        // A line that would start left of the picture is moved to its edge: 300 wide, centred on x
        // = 100, it would start at -50 and is drawn from 0.
        DrawLine(*m_pixels, fonts, line, std::max(0L, left), baseline, ink);
        baseline += fonts.LineHeight();
    }
    return 1;
}
