// The imaging kit: one picture held as plain 8-bit pixels, loaded from and
// saved to files through the codec libraries, with the few pixel operations
// the engine needs. The interface keeps the names and arguments the engine
// calls; the pixels live in one top-down buffer of 1 (grey), 3 (RGB) or 4
// (RGBA) bytes per pixel.
#pragma once

#include <cstdint>
#include <memory>

#include "win/wintypes.h"

// A device context: the kit draws into its own pixels and never uses one.
struct HDC__;
using HDC = HDC__*;

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

// The kit's format numbers. 16 is not used.
enum ENUM_CXIMAGE_FORMATS : DWORD {
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_JPG = 3,
    CXIMAGE_FORMAT_PNG = 4,
    CXIMAGE_FORMAT_ICO = 5,
    CXIMAGE_FORMAT_TIF = 6,
    CXIMAGE_FORMAT_TGA = 7,
    CXIMAGE_FORMAT_PCX = 8,
    CXIMAGE_FORMAT_WBMP = 9,
    CXIMAGE_FORMAT_WMF = 10,
    CXIMAGE_FORMAT_JP2 = 11,
    CXIMAGE_FORMAT_JPC = 12,
    CXIMAGE_FORMAT_PGX = 13,
    CXIMAGE_FORMAT_PNM = 14,
    CXIMAGE_FORMAT_RAS = 15,
    CXIMAGE_FORMAT_MNG = 17,
    CXIMAGE_FORMAT_SKA = 18,
    CXIMAGE_FORMAT_RAW = 19,
    // Read only, through ImageMagick's library; no extension names it.
    CXIMAGE_FORMAT_PSD = 20,
};

// The font description of a text record, laid out as the Windows LOGFONTW.
struct CxLogFont {
    LONG lfHeight = 0;  // negative: character height in pixels
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;  // 0 = the face's own weight, 700 = bold
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    wchar_t lfFaceName[32] = {};
};

namespace cximage {
struct Pixels;
}

class CxImage {
public:
    // The text record of DrawStringEx.
    struct tagCxTextInfo {
        wchar_t text[4096] = {};
        CxLogFont lfont;
        COLORREF fcolor = 0;  // 0x00BBGGRR
        long align = 0;       // 1: centred on the x given
        BYTE smooth = 0;      // anti-aliased glyphs
        BYTE opaque = 0;      // draw a background box
        COLORREF b_color = 0;
        float b_opacity = 0;
        BYTE b_outline = 0;
        BYTE b_round = 0;
    };

    // Operations of Mix. Only the alpha blend is provided.
    enum ImageOpType : int { OpAlphaBlend = 9 };

    // Pictures larger than this many pixels are refused on load and by
    // Resample, so that a small file cannot demand gigabytes.
    static constexpr std::uint64_t kMaxPixels = 268'435'456;  // 2^28

    explicit CxImage(DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    ~CxImage();
    CxImage(const CxImage&) = delete;
    CxImage& operator=(const CxImage&) = delete;

    // Fills every byte of the pixels (alpha included) with bval; false when
    // the image is empty.
    bool Clear(BYTE bval = 0);
    // Frees the pixels: the image becomes empty (not valid).
    void Destroy();
    // Loads a file; format 0 detects it from the content. The density
    // becomes the file's, or 96 when it holds none. On failure the image
    // keeps what it held.
    bool Load(const wchar_t* filename, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    bool IsValid() const;
    // The size that Load would give the file, read from its header alone
    // (formats the kit reads, and HEIF); false when none is found. Format 0
    // detects the format from the content, as Load does.
    static bool ReadSize(const wchar_t* filename, DWORD& width, DWORD& height,
                         DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    // Whether the file is a TIFF or PSD that holds a picture with alpha
    // whose colours are stored as CMYK, Lab or YCbCr, judged by its headers.
    static bool StoresAlphaOutsideRgb(const wchar_t* filename);
    DWORD GetWidth() const;
    DWORD GetHeight() const;
    // The number of the format last loaded or given to the constructor.
    DWORD GetType() const { return m_type; }
    // 8 for grey pictures, 24 for colour, 32 for colour with alpha.
    WORD GetBpp() const;
    bool AlphaIsValid() const;

    // Luminance (ITU-R 601 weights) into a one-channel picture; alpha stays.
    bool GrayScale();
    // Black and white: with bDirection, pixels whose luminance is at least
    // level take the background colour and the rest become black; without
    // it the other way round. With bSetAlpha the picture is first laid on
    // the background colour and ends opaque; otherwise its alpha is kept.
    bool Threshold2(BYTE level, bool bDirection, RGBQUAD nBkgndColor, bool bSetAlpha = false);
    // Raises a grey picture to 24 bits; colour pictures are left as they are.
    bool IncreaseBpp(DWORD nbit);
    // Scales to newx x newy; mode 1 takes the nearest pixel. False, and the
    // picture unchanged, for a side below 1, the same size, or too many
    // pixels. With iDst the result goes there and this picture stays.
    bool Resample(long newx, long newy, int mode = 1, CxImage* iDst = nullptr);

    void SetJpegQuality(BYTE q) { m_quality = q > 100 ? 100 : q; }
    BYTE GetJpegQuality() const { return m_quality; }
    void SetXDPI(long dpi) { m_xdpi = dpi; }
    void SetYDPI(long dpi) { m_ydpi = dpi; }
    long GetXDPI() const { return m_xdpi; }
    long GetYDPI() const { return m_ydpi; }

    // The default text record: Arial, 12 pixels high, black, centred.
    void InitTextInfo(tagCxTextInfo* txt);
    // Draws the record's text (lines split at '\n') with the top of its
    // line cell at row y counted from the top. align 0 starts the text at
    // x, 1 centres it on x, 2 ends it at x; it never starts left of column
    // 0. Glyphs the named face lacks come from a face that has them. The
    // face, height, weight, italic flag, colour and smoothing are used; the
    // underline, strike-out and background box are not drawn. hdc is not
    // used. With bSetAlpha the text's coverage also raises the alpha of a
    // picture that has one. Coloured text turns a grey picture into a
    // colour one. Returns 1 when drawn, else 0.
    long DrawStringEx(HDC hdc, long x, long y, tagCxTextInfo* pTextType, bool bSetAlpha = false);

    // Blends imgsrc2 over this picture where the two overlap. Offsets count
    // in bottom-up rows, as the kit's row order has it: this picture's pixel
    // (x, y) from the bottom takes the overlay's (x + lXOffset,
    // y + lYOffset) from its bottom. OpAlphaBlend weighs the overlay by its
    // alpha (an overlay without alpha replaces what it covers); with
    // bMixAlpha the result's alpha, when it has one, covers both. A grey
    // picture under a colour overlay becomes a colour picture.
    void Mix(CxImage& imgsrc2, ImageOpType op, long lXOffset = 0, long lYOffset = 0,
             bool bMixAlpha = false);

    // Writes the picture in the given format. True only when the whole file
    // was written; otherwise nothing is left at filename (an existing file
    // there is kept).
    bool Save(const wchar_t* filename, DWORD imagetype);

    // The pixels, for the codec bridges and tests.
    const cximage::Pixels& GetPixels() const { return *m_pixels; }

private:
    std::unique_ptr<cximage::Pixels> m_pixels;
    DWORD m_type;
    BYTE m_quality = 90;
    static constexpr long kDefaultDpi = 96;
    long m_xdpi = kDefaultDpi;
    long m_ydpi = kDefaultDpi;
};
