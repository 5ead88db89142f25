/*
 * Keeps an integer inside a minimum and maximum and paints it as a filled bar, and builds a
 * draggable slider on the same value. Changes to the value or its limits pass through SetValue,
 * which clamps and asks for a repaint, so painting can rely on the value lying in the range. The
 * slider turns a mouse point into a value with ValueAt and a value back into a thumb position with
 * ThumbRect; the two must keep the same geometry or the thumb drifts from the pointer. SetValue
 * itself sends no notification; the slider's DoEvent does that for user input.
 */
#include "duilib/controls/progressui.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <string>

#include "duilib/core/paintmanager.h"
#include "duilib/skin/attributes.h"
#include "duilib/skin/imagespec.h"

namespace DuiLib {

using skin::Is;

namespace {


// Colours are 0xAARRGGBB. The fill colour stands in when the control's foreground colour is 0.
constexpr DWORD kTrackColor = 0xFFE3E8EF;
constexpr DWORD kFillColor = 0xFF18AFF0;

}  // namespace

CProgressUI::CProgressUI() { m_uTextAlign = Qt::AlignHCenter | Qt::AlignVCenter; }

LPCTSTR CProgressUI::GetClass() const { return L"ProgressUI"; }

LPVOID CProgressUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"Progress")) return this;
    return CLabelUI::GetInterface(name);
}

// Setting the value again pulls it into the new range, and the old value is not remembered: with
// 80 in 0..100, a maximum of 50 makes it 50, and raising the maximum back to 100 leaves it at 50.
void CProgressUI::SetMinValue(int min) {
    m_nMin = min;
    SetValue(m_nValue);
}

void CProgressUI::SetMaxValue(int max) {
    m_nMax = max;
    SetValue(m_nValue);
}

// An empty or reversed range gives the minimum, because std::clamp needs its lower bound not above
// its upper one.
void CProgressUI::SetValue(int value) {
    m_nValue = m_nMax > m_nMin ? std::clamp(value, m_nMin, m_nMax) : m_nMin;
    Invalidate();
}

// Attributes act one at a time, so their order counts: with the default maximum of 100,
// value="150" before max="200" is cut to 100 and stays there.
void CProgressUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    std::wstring v(value ? value : L"");
    if (Is(name, L"min")) SetMinValue(skin::ParseInt(v));
    else if (Is(name, L"max")) SetMaxValue(skin::ParseInt(v));
    else if (Is(name, L"value")) SetValue(skin::ParseInt(v));
    else if (Is(name, L"hor")) m_bHorizontal = skin::ParseBool(v);
    else CLabelUI::SetAttribute(name, value);
}

void CProgressUI::PaintStatusImage(QPainter& painter) {
    QWidget* w = GetWidget();
    // An empty range draws no fill and would divide by zero below.
    if (!w || m_nMax <= m_nMin) return;
    const double part = double(m_nValue - m_nMin) / (m_nMax - m_nMin);
    QRect r = w->rect();
    QRect fill = m_bHorizontal ? QRect(r.left(), r.top(), int(r.width() * part), r.height())
                               : QRect(r.left(), r.bottom() - int(r.height() * part), r.width(), int(r.height() * part));
    if (fill.isEmpty()) return;
    if (!m_sForeImage.IsEmpty()) {
        painter.save();
        // The image is laid out over the whole control and clipped to the filled part, so it is
        // revealed as the value grows rather than squeezed.
        painter.setClipRect(fill);
        skin::DrawImage(painter, r, m_sForeImage.str());
        painter.restore();
        return;
    }
    const double radius = std::min(r.height(), r.width()) / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_dwForeColor ? m_dwForeColor : kFillColor));
    painter.drawRoundedRect(fill, radius, radius);
}

LPCTSTR CSliderUI::GetClass() const { return L"SliderUI"; }

LPVOID CSliderUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"Slider")) return this;
    return CProgressUI::GetInterface(name);
}

// The thumb's centre travels over the control's length less one thumb, so half a thumb is taken
// off at the start. With a width of 114, a thumb of 14 and a range of 0..100, a point 37 pixels
// from the left gives (37 - 7) / 100 * 100 = 30. Points beyond the ends give values outside the
// range; callers rely on SetValue to clamp them.
int CSliderUI::ValueAt(const POINT& pt) const {
    const int span = m_nMax - m_nMin;
    if (m_bHorizontal) {
        const int left = m_rcItem.left + m_szThumb.cx / 2;
        const int width = std::max(1, GetWidth() - m_szThumb.cx);
        return m_nMin + int((double(pt.x - left) / width) * span + 0.5);
    }
    // Vertical sliders grow upwards: the minimum is at the bottom.
    const int bottom = m_rcItem.bottom - m_szThumb.cy / 2;
    const int height = std::max(1, GetHeight() - m_szThumb.cy);
    return m_nMin + int((double(bottom - pt.y) / height) * span + 0.5);
}

// The inverse of ValueAt, but relative to the widget instead of the window. In the same example
// the value 30 puts the left edge at 30 and the centre at 37.
RECT CSliderUI::ThumbRect() const {
    const double part = m_nMax > m_nMin ? double(m_nValue - m_nMin) / (m_nMax - m_nMin) : 0;
    RECT rc;
    if (m_bHorizontal) {
        rc.left = int((GetWidth() - m_szThumb.cx) * part);
        rc.top = (GetHeight() - m_szThumb.cy) / 2;
    } else {
        rc.left = (GetWidth() - m_szThumb.cx) / 2;
        rc.top = int((GetHeight() - m_szThumb.cy) * (1 - part));
    }
    rc.right = rc.left + m_szThumb.cx;
    rc.bottom = rc.top + m_szThumb.cy;
    return rc;
}

void CSliderUI::DoEvent(TEventUI& event) {
    if (!IsEnabled()) {
        CProgressUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    // A quick second press arrives as a double click and must start a drag too.
    case UIEVENT_DBLCLICK:
        m_bDragging = true;
        SetValue(ValueAt(event.ptMouse));
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED_MOVE);
        break;
    case UIEVENT_MOUSEMOVE:
        if (m_bDragging) {
            int v = ValueAt(event.ptMouse);
            // Moves within the same value stay silent, so listeners hear only real changes during
            // a drag.
            if (v != m_nValue) {
                SetValue(v);
                if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED_MOVE);
            }
        }
        break;
    case UIEVENT_BUTTONUP:
        if (m_bDragging) {
            m_bDragging = false;
            SetValue(ValueAt(event.ptMouse));
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        break;
    case UIEVENT_SCROLLWHEEL:
        // A nonzero wParam steps down, zero steps up. The final notification goes out even when
        // clamping left the value unchanged, and the base class does not see the event.
        SetValue(m_nValue + (event.wParam ? -m_nStep : m_nStep));
        event.lParam = 1;
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        return;
    default:
        break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    std::wstring v(value ? value : L"");
    if (Is(name, L"thumbsize")) m_szThumb = skin::ParseSize(v);
    else if (Is(name, L"thumbimage")) m_sThumbImage = value;
    else if (Is(name, L"thumbhotimage")) m_sThumbHotImage = value;
    else if (Is(name, L"step")) m_nStep = skin::ParseInt(v);
    else CProgressUI::SetAttribute(name, value);
}

void CSliderUI::PaintStatusImage(QPainter& painter) {
    QWidget* w = GetWidget();
    if (!w) return;
    RECT t = ThumbRect();
    QRect thumb(t.left, t.top, m_szThumb.cx, m_szThumb.cy);
    // With a background image or a background colour that is not fully transparent, the skin
    // supplies the track and only the base class's fill is drawn.
    if (m_sBkImage.IsEmpty() && (m_dwBkColor >> 24) == 0) {
        // The default track: a thin rounded bar, filled up to the thumb.
        const int h = 4;
        QRect track = m_bHorizontal ? QRect(m_szThumb.cx / 2, (w->height() - h) / 2, w->width() - m_szThumb.cx, h)
                                    : QRect((w->width() - h) / 2, m_szThumb.cy / 2, h, w->height() - m_szThumb.cy);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kTrackColor));
        painter.drawRoundedRect(track, h / 2.0, h / 2.0);
        // The fill ends at the thumb's centre, so the thumb painted later hides the joint.
        QRect fill = m_bHorizontal ? QRect(track.left(), track.top(), thumb.center().x() - track.left(), h)
                                   : QRect(track.left(), thumb.center().y(), h, track.bottom() - thumb.center().y());
        painter.setBrush(QColor::fromRgba(m_dwForeColor ? m_dwForeColor : kFillColor));
        painter.drawRoundedRect(fill, h / 2.0, h / 2.0);
    } else {
        CProgressUI::PaintStatusImage(painter);
    }
    const CDuiString& img = (m_bHot || m_bDragging) && !m_sThumbHotImage.IsEmpty() ? m_sThumbHotImage : m_sThumbImage;
    if (!img.IsEmpty() && skin::DrawImage(painter, thumb, img.str())) return;
    // Without a usable image the thumb is a white disc with a ring. The inset of one pixel keeps
    // the two-pixel outline inside the thumb's rectangle.
    painter.setPen(QPen(QColor::fromRgba(m_dwForeColor ? m_dwForeColor : kFillColor), 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(thumb).adjusted(1, 1, -1, -1));
}

}  // namespace DuiLib
