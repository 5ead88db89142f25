// Text and image watermarks, placed by two margins and the position picker.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "pictrans/imageproc.h"
#include "win/screen.h"

namespace {

constexpr int kSaved = 0;
constexpr int kSaveFailed = 1;
constexpr int kNotLoaded = 2;
constexpr int kWatermarkNotLoaded = 4;

constexpr BYTE kEastEuropeCharset = 238;
constexpr COLORREF kBackgroundColor = 0xA05000;
constexpr BYTE kBackgroundRounding = 25;

// number * numerator / denominator rounded to the nearest, halves away
// from zero, as the system's MulDiv.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    double exact = static_cast<double>(number) * numerator / denominator;
    return static_cast<int>(std::lround(exact));
}

// Farther than this from the picture's corner nothing of a watermark can
// land on a picture the kit holds; the bound keeps a huge margin from
// wrapping round to the other side, and the image offsets made from the
// point within range.
constexpr float kFarOff = 1 << 30;

// One side of the text point: the picker position scaled to the picture,
// then the margin added in single precision.
LONG PlaceOnAxis(int side, int pos, int margin) {
    auto scaled = static_cast<std::int64_t>(side) * pos / WATERMARK_POS_RANGE;
    float at = static_cast<float>(scaled) + static_cast<float>(margin);
    return static_cast<LONG>(std::clamp(at, -kFarOff, kFarOff));
}

template <std::size_t N>
void CopyCut(wchar_t (&dst)[N], const CDuiString& text) {
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), N - 1);
    std::wmemcpy(dst, text.GetData(), n);
    dst[n] = L'\0';
}

}  // namespace

int ImageProc::AddWatermark(const CDuiString& src, const CDuiString& dst, WatermarkKind kind) {
    m_written = {};
    if (kind == WatermarkKind::Text) return AddTextWatermark(src, dst);
    if (kind == WatermarkKind::Image) return AddImageWatermark(src, dst);
    return kSaved;
}

POINT ImageProc::GetTextPosition(int width, int height) {
    return POINT{PlaceOnAxis(width, m_nPosX, m_nMarginX), PlaceOnAxis(height, m_nPosY, m_nMarginY)};
}

POINT ImageProc::GetImagePosition(int width, int height, int /*wmWidth*/, int wmHeight) {
    POINT corner = GetTextPosition(width, height);
    return POINT{-corner.x, -(height - corner.y - wmHeight)};
}

int ImageProc::AddTextWatermark(const CDuiString& src, const CDuiString& dst) {
    m_written = {};
    if (!LoadWorkImage(src)) return kNotLoaded;
    if (!m_strWmText.IsEmpty()) {
        // The record is large (the text alone takes 16 KiB): not on the stack.
        auto info = std::make_unique<CxImage::tagCxTextInfo>();
        m_image.InitTextInfo(info.get());
        CopyCut(info->text, m_strWmText);
        CopyCut(info->lfont.lfFaceName, m_strFontName);
        info->lfont.lfCharSet = kEastEuropeCharset;
        info->lfont.lfWeight = 0;
        info->lfont.lfHeight = -MulDiv(m_nFontSize, win::GetScreenLogPixelsY(), 72);
        info->lfont.lfItalic = 0;
        info->lfont.lfUnderline = 0;
        info->fcolor = static_cast<COLORREF>(m_clrText);
        info->smooth = 1;
        info->opaque = 0;
        info->b_color = kBackgroundColor;
        info->b_opacity = 0.0f;
        info->b_round = kBackgroundRounding;
        POINT at = GetTextPosition(static_cast<int>(m_image.GetWidth()),
                                   static_cast<int>(m_image.GetHeight()));
        m_image.DrawStringEx(nullptr, at.x, at.y, info.get(), false);
    }
    return SaveWorkImage(dst) ? kSaved : kSaveFailed;
}

int ImageProc::AddImageWatermark(const CDuiString& src, const CDuiString& dst) {
    m_written = {};
    if (m_strWmImage.IsEmpty()) return kNotLoaded;
    if (!LoadWorkImage(src)) return kNotLoaded;
    CxImage mark(CXIMAGE_FORMAT_UNKNOWN);
    if (!mark.Load(m_strWmImage, CXIMAGE_FORMAT_UNKNOWN) || !mark.IsValid())
        return kWatermarkNotLoaded;
    POINT offset = GetImagePosition(
        static_cast<int>(m_image.GetWidth()), static_cast<int>(m_image.GetHeight()),
        static_cast<int>(mark.GetWidth()), static_cast<int>(mark.GetHeight()));
    m_image.Mix(mark, CxImage::OpAlphaBlend, offset.x, offset.y, true);
    return SaveWorkImage(dst) ? kSaved : kSaveFailed;
}
