#include "pictrans/windows/watermarkposwnd.h"

#include <cmath>

#include "pictrans/imageproc.h"

namespace {

// The drag circle: centred in the square, touching its sides.
constexpr int kCentre = WATERMARK_POS_RANGE / 2;
constexpr float kRadius = WATERMARK_POS_RANGE / 2;
// The marker is grabbed in the 16 pixels right of and below its corner and
// held by its middle.
constexpr int kGrab = 17;
constexpr int kHold = 8;

// A drag places the marker only while the mouse is strictly inside the
// circle (the distance taken in single precision).
bool InsideCircle(int x, int y) {
    const float dx = static_cast<float>(x - kCentre);
    const float dy = static_cast<float>(y - kCentre);
    return std::sqrt(dx * dx + dy * dy) < kRadius;
}

int Sign(int v) { return (v > 0) - (v < 0); }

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
        if (InsideCircle(x, y)) PlaceMarker(x, y);
    } else if (msg == WM_LBUTTONUP) {
        m_bDragging = false;
        win::ReleaseCapture();
    }
    return 0;
}

void WatermarkposWnd::PlaceMarker(int x, int y) {
    DuiLib::CDuiString padding;
    padding.Format(L"%d, %d", x - kHold, y - kHold);
    m_lpMarker->SetAttribute(L"padding", padding);
}

void WatermarkposWnd::MoveMarkerToward(int dx, int dy) {
    dx = Sign(dx);
    dy = Sign(dy);
    if (!m_lpMarker || (dx == 0 && dy == 0)) return;
    // The last mouse point on the way out from the centre that a drag still
    // takes: the middle of the circle's edge for a side, the edge on the
    // diagonal for a corner. The marker then stands exactly where a drag
    // could have put it, and a drag goes on from there.
    int reach = 0;
    while (InsideCircle(kCentre + (reach + 1) * dx, kCentre + (reach + 1) * dy)) ++reach;
    PlaceMarker(kCentre + reach * dx, kCentre + reach * dy);
}

void WatermarkposWnd::Notify(DuiLib::TNotifyUI& msg) { WindowImplBase::Notify(msg); }

void WatermarkposWnd::SetMarkerVisible(bool visible) {
    if (m_lpMarker) m_lpMarker->SetVisible(visible);
}
