// Resizing by pixels or by a percentage of the source size.
#include "pictrans/imageproc.h"

namespace {

constexpr int kSaved = 0;
constexpr int kSaveFailed = 1;
constexpr int kLoadFailed = 2;
constexpr int kNearestPixel = 1;

// A side scaled by percent: the unsigned product, divided in single
// precision, truncated.
long ScaledSide(DWORD side, int percent) {
    std::uint32_t product = side * static_cast<std::uint32_t>(percent);
    return static_cast<long>(static_cast<float>(product) / 100.0f);
}

}  // namespace

int ImageProc::ResizeImage(const CDuiString& src, const CDuiString& dst) {
    m_written = {};
    if (!LoadWorkImage(src)) return kLoadFailed;
    long width = m_nResizeW, height = m_nResizeH;
    if (m_bResizePercent) {
        width = ScaledSide(m_image.GetWidth(), m_nResizeW);
        height = ScaledSide(m_image.GetHeight(), m_nResizeW);
    }
    // A side of 0 or the same size leaves the picture as it is, and it is
    // saved all the same. A size the kit cannot make (past its pixel limit,
    // or memory short) is a failure: the picture at its old size must not
    // pass for the one asked for.
    bool resized = m_image.Resample(width, height, kNearestPixel, nullptr);
    bool sameSize = width == static_cast<long>(m_image.GetWidth()) &&
                    height == static_cast<long>(m_image.GetHeight());
    if (!resized && width > 0 && height > 0 && !sameSize) return kSaveFailed;
    return SaveWorkImage(dst) ? kSaved : kSaveFailed;
}
