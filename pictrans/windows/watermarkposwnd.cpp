#include "pictrans/windows/watermarkposwnd.h"

#include <cmath>

#include "pictrans/imageproc.h"

namespace {

// The drag circle: centred in the square, touching its sides.
constexpr float kCentre = WATERMARK_POS_RANGE / 2;
constexpr float kRadius = WATERMARK_POS_RANGE / 2;
// The marker is grabbed in the 16 pixels right of and below its corner and
// held by its middle.
constexpr int kGrab = 17;
constexpr int kHold = 8;

}  // namespace

WatermarkposWnd::~WatermarkposWnd() = default;

void WatermarkposWnd::InitWindow() {
    WindowImplBase::InitWindow();
    m_lpMarker = m_PaintManager.FindControl(L"wmplefttop");
}

LRESULT WatermarkposWnd::HandleCustomMessage(UINT msg, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    // Client coordinates as unsigned 16-bit numbers: a captured mouse left
    // of or above the picker reads 32768 and more, far outside the circle.
    const int x = LOWORD(lParam);
    const int y = HIWORD(lParam);
    if (msg == WM_LBUTTONDOWN) {
        if (!m_lpMarker) return 0;
        const RECT& r = m_lpMarker->GetPos();
        if (r.left < x && x < r.left + kGrab && r.top < y && y < r.top + kGrab) {
            m_bDragging = true;
            win::SetCapture(m_hWnd);
        }
    } else if (msg == WM_MOUSEMOVE && m_bDragging && m_lpMarker) {
        const float dx = static_cast<float>(x) - kCentre;
        const float dy = static_cast<float>(y) - kCentre;
        if (std::sqrt(dx * dx + dy * dy) < kRadius) {
            DuiLib::CDuiString padding;
            padding.Format(L"%d, %d", x - kHold, y - kHold);
            m_lpMarker->SetAttribute(L"padding", padding);
        }
    } else if (msg == WM_LBUTTONUP) {
        m_bDragging = false;
        win::ReleaseCapture();
    }
    return 0;
}

void WatermarkposWnd::Notify(DuiLib::TNotifyUI& msg) { WindowImplBase::Notify(msg); }

void WatermarkposWnd::SetMarkerVisible(bool visible) {
    if (m_lpMarker) m_lpMarker->SetVisible(visible);
}
