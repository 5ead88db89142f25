/*
 * Keeps the state common to all controls and mirrors it onto a Qt widget that exists only once
 * SetManager finds a host for it. Setters store the value and touch the widget only if there is
 * one, so attributes can be applied before the control joins a window. Setters of look end in
 * Invalidate, which repaints this widget; the size setters go through NeedUpdate, which asks the
 * manager for a new layout. Input arrives through DoEvent, which keeps the hot and pushed flags
 * that subclasses can paint from.
 */
#include "duilib/controls/controlui.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "duilib/controls/controlwidget.h"
#include "duilib/core/paintmanager.h"
#include "duilib/skin/attributes.h"
#include "duilib/skin/imagespec.h"

namespace DuiLib {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() { DestroyWidget(); }

LPCTSTR CControlUI::GetClass() const { return L"ControlUI"; }

// Exact, case-sensitive match. The void pointer holds a CControlUI*, so it must be cast back to
// that type before going on to a derived one.
LPVOID CControlUI::GetInterface(LPCTSTR name) {
    if (std::wstring(name) == L"Control") return this;
    return nullptr;
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    m_pManager = manager;
    m_pParent = parent;
    // The parent's child host wins over the window's. If the parent has no widget yet the host is
    // null, and this control goes without one until SetManager is called again.
    QWidget* host = parent ? parent->GetChildHost() : (manager ? manager->GetHostWidget() : nullptr);
    if (host && !m_widget) {
        m_widget = CreateWidget(host);
        if (!m_sToolTip.IsEmpty()) m_widget->setToolTip(QString::fromStdWString(m_sToolTip.str()));
        if (m_bHandCursor) m_widget->setCursor(Qt::PointingHandCursor);
        // Qt keeps a child widget added to a visible parent hidden until it is shown explicitly.
        UpdateWidgetVisibility();
        PlaceWidget();
    } else if (host && m_widget && m_widget->parentWidget() != host) {
        // setParent hides the widget and its geometry now counts from another host, so both must
        // be set again.
        m_widget->setParent(host);
        UpdateWidgetVisibility();
        PlaceWidget();
    }
    // Last, so that DoInit finds the widget in place when there was a host. It runs again on every
    // such call, not just the first.
    if (init && manager) DoInit();
}

ControlWidget* CControlUI::CreateWidget(QWidget* parent) { return new ControlWidget(this, parent); }

QWidget* CControlUI::GetWidget() const { return m_widget; }

// Detach comes before hide, because hiding can make Qt send a focus-out, which would otherwise
// reach a control that may be in its destructor. Clearing m_widget lets a later SetManager create
// a new one.
void CControlUI::DestroyWidget() {
    if (!m_widget) return;
    m_widget->Detach();
    m_widget->hide();
    // Later, not now: the widget may be in the middle of its own event
    // handler (a button that removed its own row).
    m_widget->deleteLater();
    m_widget = nullptr;
}

// Goes with GetChildHost: this must be the window position of that host's top left corner. A
// subclass that changes one has to change the other.
POINT CControlUI::GetChildOrigin() const {
    POINT pt;
    pt.x = m_rcItem.left;
    pt.y = m_rcItem.top;
    return pt;
}

void CControlUI::PlaceWidget() {
    if (!m_widget) return;
    POINT origin{};
    if (m_pParent) origin = m_pParent->GetChildOrigin();
    // Turns window coordinates into the host's: with the parent at 100,50 and this control at
    // 130,80 the widget goes to 30,30. Without a parent the origin stays 0,0.
    m_widget->setGeometry(m_rcItem.left - origin.x, m_rcItem.top - origin.y, std::max(0, GetWidth()),
                          std::max(0, GetHeight()));
    OnWidgetGeometry();
}

// Qt posts a layout request to the visible parent of every widget shown or
// hidden, even of one hidden already, and once a parent has posted events
// each further post to it searches every posted event of the program:
// adding thousands of rows at once took the square of their number. So a
// widget changes only when it must.
void CControlUI::UpdateWidgetVisibility() {
    if (!m_widget) return;
    const bool show = IsVisible() && !m_bHoldWidget;
    // isHidden is the widget's own flag, so equality means it is in the wrong state. isVisible
    // would not do: it is also false when just an ancestor is hidden.
    if (m_widget->isHidden() == show) m_widget->setVisible(show);
}

void CControlUI::SetText(LPCTSTR text) {
    if (m_sText == text) return;
    m_sText = text ? text : L"";
    Invalidate();
}

void CControlUI::SetBkColor(DWORD color) {
    m_dwBkColor = color;
    Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR image) {
    m_sBkImage = image ? image : L"";
    Invalidate();
}

void CControlUI::SetBorderColor(DWORD color) {
    m_dwBorderColor = color;
    Invalidate();
}

void CControlUI::SetBorderSize(int size) {
    m_nBorderSize = size;
    Invalidate();
}

void CControlUI::SetBorderRound(SIZE round) {
    m_cxyBorderRound = round;
    Invalidate();
}

void CControlUI::SetForeColor(DWORD color) {
    m_dwForeColor = color;
    Invalidate();
}

void CControlUI::SetForeImage(LPCTSTR image) {
    m_sForeImage = image ? image : L"";
    Invalidate();
}

// Called by the layout, so it repaints but never asks for another layout, which would keep the
// manager busy without end. A reversed rectangle shrinks to nothing: left 50, right 40 becomes
// right 50, width 0.
void CControlUI::SetPos(RECT rc, bool needInvalidate) {
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    m_rcItem = rc;
    PlaceWidget();
    if (needInvalidate) Invalidate();
}

void CControlUI::SetPadding(RECT padding) {
    m_rcPadding = padding;
    NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx) {
    // A negative width is ignored and the old one stays; 0 is accepted and leaves the size to the
    // layout.
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetFloat(bool isFloat) {
    m_bFloat = isFloat;
    NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

void CControlUI::SetToolTip(LPCTSTR text) {
    m_sToolTip = text ? text : L"";
    if (m_widget) m_widget->setToolTip(QString::fromStdWString(m_sToolTip.str()));
}

void CControlUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    m_bVisible = visible;
    UpdateWidgetVisibility();
    NeedParentUpdate();
}

// Kept apart from m_bVisible, so a control hidden by SetVisible stays hidden when its page comes
// back. No layout is requested here; a caller that needs one must ask for it.
void CControlUI::SetInternVisible(bool visible) {
    m_bInternVisible = visible;
    UpdateWidgetVisibility();
}

void CControlUI::SetEnabled(bool enable) {
    if (m_bEnabled == enable) return;
    m_bEnabled = enable;
    // A disabled Qt widget receives no mouse release, so a pushed state left here would reappear
    // when the control is enabled again.
    if (!enable) {
        m_bHot = false;
        m_bPushed = false;
    }
    if (m_widget) m_widget->setEnabled(enable);
    Invalidate();
}

bool CControlUI::IsFocused() const { return m_widget && m_widget->hasFocus(); }

void CControlUI::SetFocus() {
    if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
}

CControlUI* CControlUI::FindControl(LPCTSTR name) {
    return name && m_sName == name ? this : nullptr;
}

// update only queues a paint, and Qt merges several calls into one, so setters may call this
// freely.
void CControlUI::Invalidate() {
    if (m_widget) m_widget->update();
}

void CControlUI::NeedUpdate() {
    if (m_pManager) m_pManager->NeedUpdate();
    Invalidate();
}

// The manager lays out the whole tree, so the parent needs no separate request.
void CControlUI::NeedParentUpdate() { NeedUpdate(); }

void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
        m_bHot = IsEnabled();
        Invalidate();
        break;
    case UIEVENT_MOUSELEAVE:
        m_bHot = false;
        Invalidate();
        break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        m_bPushed = IsEnabled();
        Invalidate();
        break;
    case UIEVENT_BUTTONUP:
        m_bPushed = false;
        Invalidate();
        break;
    // No flag changes, but PaintBorder picks its colour by focus.
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        Invalidate();
        break;
    default:
        break;
    }
}

// Names are matched exactly, and one not listed here is ignored. A null value counts as an empty
// string.
void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const std::wstring name(pstrName);
    const std::wstring value(pstrValue ? pstrValue : L"");
    if (name == L"name") SetName(value.c_str());
    else if (name == L"text") SetText(value.c_str());
    else if (name == L"tooltip") SetToolTip(value.c_str());
    else if (name == L"userdata") SetUserData(value.c_str());
    else if (name == L"pos") {
        RECT rc = skin::ParseRect(value);
        // Both the floating place and the fixed size come from pos: "10,20,110,50" gives a size of
        // 100 by 30. It does not make the control float; that takes the float attribute.
        m_rcFloat = rc;
        m_cxyFixed.cx = rc.right - rc.left;
        m_cxyFixed.cy = rc.bottom - rc.top;
        NeedParentUpdate();
    } else if (name == L"float") SetFloat(skin::ParseBool(value));
    else if (name == L"padding") SetPadding(skin::ParseRect(value));
    else if (name == L"width") SetFixedWidth(skin::ParseInt(value));
    else if (name == L"height") SetFixedHeight(skin::ParseInt(value));
    else if (name == L"minwidth") m_cxyMin.cx = skin::ParseInt(value);
    else if (name == L"minheight") m_cxyMin.cy = skin::ParseInt(value);
    else if (name == L"maxwidth") m_cxyMax.cx = skin::ParseInt(value);
    else if (name == L"maxheight") m_cxyMax.cy = skin::ParseInt(value);
    else if (name == L"bkcolor") SetBkColor(skin::ParseColor(value));
    else if (name == L"bkcolor2") m_dwBkColor2 = skin::ParseColor(value);
    else if (name == L"bordercolor") SetBorderColor(skin::ParseColor(value));
    else if (name == L"focusbordercolor") m_dwFocusBorderColor = skin::ParseColor(value);
    else if (name == L"bordersize") SetBorderSize(skin::ParseInt(value));
    else if (name == L"borderround") SetBorderRound(skin::ParseSize(value));
    else if (name == L"bkimage") SetBkImage(value.c_str());
    else if (name == L"foreimage") SetForeImage(value.c_str());
    else if (name == L"forecolor") SetForeColor(skin::ParseColor(value));
    else if (name == L"visible") SetVisible(skin::ParseBool(value));
    else if (name == L"enabled") SetEnabled(skin::ParseBool(value));
    else if (name == L"mouse") SetMouseEnabled(skin::ParseBool(value));
    else if (name == L"cursor") {
        // Remembered because the widget may not exist yet; SetManager applies it then.
        m_bHandCursor = value == L"hand";
        if (m_widget && m_bHandCursor) m_widget->setCursor(Qt::PointingHandCursor);
    }
}

// Goes through the virtual SetAttribute, so subclass attributes work too. Where two entries set
// the same field the later one wins, as with a width after a pos.
CControlUI* CControlUI::ApplyAttributeList(LPCTSTR list) {
    for (const auto& [name, value] : skin::ParseAttributeList(list ? list : L""))
        SetAttribute(name.c_str(), value.c_str());
    return this;
}

QFont CControlUI::FontById(int id) const {
    return m_pManager ? m_pManager->GetFont(id) : skin::ToQFont(skin::DefaultFont());
}

bool CControlUI::DrawImage(QPainter& painter, const CDuiString& image) {
    if (image.IsEmpty() || !m_widget) return false;
    // The painter works in widget coordinates, so the target is the widget's rect starting at 0,0,
    // not m_rcItem.
    return skin::DrawImage(painter, m_widget->rect(), image.str());
}

// Each layer covers the ones before it, so the order is part of the look: the border stays on top.
void CControlUI::Paint(QPainter& painter) {
    PaintBkColor(painter);
    PaintBkImage(painter);
    PaintStatusImage(painter);
    PaintText(painter);
    PaintBorder(painter);
}

namespace {

QPainterPath Shape(const QRectF& r, SIZE round) {
    QPainterPath path;
    // round holds the full width and height of the corner ellipse while Qt wants radii: 8,8 gives
    // a radius of 4.
    if (round.cx > 0 || round.cy > 0) path.addRoundedRect(r, round.cx / 2.0, round.cy / 2.0);
    else path.addRect(r);
    return path;
}

}  // namespace

void CControlUI::PaintBkColor(QPainter& painter) {
    // The top byte is alpha: 0x80FF0000 gives 0x80 and paints, 0x00FF0000 gives 0 and paints
    // nothing. This holds for gradients too, since the second colour is looked at only afterwards.
    if (!m_widget || (m_dwBkColor >> 24) == 0) return;
    QRectF r = m_widget->rect();
    if (m_dwBkColor2) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor::fromRgba(m_dwBkColor));
        g.setColorAt(1, QColor::fromRgba(m_dwBkColor2));
        painter.fillPath(Shape(r, m_cxyBorderRound), g);
    } else {
        painter.fillPath(Shape(r, m_cxyBorderRound), QColor::fromRgba(m_dwBkColor));
    }
}

void CControlUI::PaintBkImage(QPainter& painter) { DrawImage(painter, m_sBkImage); }

// A plain control shows its fore image over its background, and its fore
// colour over both: a translucent colour veils what lies beneath.
void CControlUI::PaintStatusImage(QPainter& painter) {
    DrawImage(painter, m_sForeImage);
    if (m_widget && (m_dwForeColor >> 24) != 0)
        painter.fillPath(Shape(m_widget->rect(), m_cxyBorderRound), QColor::fromRgba(m_dwForeColor));
}

void CControlUI::PaintText(QPainter&) {}

void CControlUI::PaintBorder(QPainter& painter) {
    DWORD color = IsFocused() && m_dwFocusBorderColor ? m_dwFocusBorderColor : m_dwBorderColor;
    if (!m_widget || m_nBorderSize <= 0 || (color >> 24) == 0) return;
    // Qt centres the pen on the path, so without the inset the outer half would be clipped. For
    // size 2 on a 100 by 30 widget the path is 98 by 28 and the stroke fills the outer 2 pixels.
    const double half = m_nBorderSize / 2.0;
    QRectF r = QRectF(m_widget->rect()).adjusted(half, half, -half, -half);
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(color), m_nBorderSize));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Shape(r, m_cxyBorderRound));
    painter.restore();
}

}  // namespace DuiLib
