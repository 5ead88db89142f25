/*
 * Turns mouse and key events into clicks and paints a control according to its state. A release
 * inside the control, Space or Return leads to the virtual Activate, which sends the click and,
 * for an option, then changes the selection. Background, pictures and text colour are chosen in
 * separate overrides that read the same state flags, try the most specific value first and fall
 * back when it isn't set. Options of one group find each other through the paint manager, so that
 * selecting one unselects the rest.
 */
#include "duilib/controls/buttonui.h"

#include <QPainter>
#include <QPainterPath>
#include <string>

#include "duilib/controls/controlwidget.h"
#include "duilib/core/paintmanager.h"
#include "duilib/skin/attributes.h"

namespace DuiLib {

using skin::Is;

namespace {


// A colour with zero alpha draws nothing. round holds the full width and height of the corner
// ellipse while Qt wants radii, so a round of 8 by 8 gives a radius of 4.
void FillBk(QPainter& painter, QWidget* w, DWORD color, SIZE round) {
    if (!w || (color >> 24) == 0) return;
    QPainterPath path;
    if (round.cx > 0 || round.cy > 0) path.addRoundedRect(QRectF(w->rect()), round.cx / 2.0, round.cy / 2.0);
    else path.addRect(QRectF(w->rect()));
    painter.fillPath(path, QColor::fromRgba(color));
}

}  // namespace

CButtonUI::CButtonUI() { m_uTextAlign = Qt::AlignHCenter | Qt::AlignVCenter; }

LPCTSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

// The pointer comes back untyped, so the caller must cast it to the class that belongs to the name
// it asked for.
LPVOID CButtonUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"Button")) return this;
    return CLabelUI::GetInterface(name);
}

ControlWidget* CButtonUI::CreateWidget(QWidget* parent) {
    ControlWidget* w = CLabelUI::CreateWidget(parent);
    w->setCursor(Qt::PointingHandCursor);
    return w;
}

// The base decides first: if it refuses, no click is sent, and overrides that check the result
// stop as well.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    return true;
}

void CButtonUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_BUTTONUP) {
        // Kept before the base handler runs, because that handler may change m_bPushed and the
        // test below needs the state from before the release.
        const bool wasPushed = m_bPushed;
        CControlUI::DoEvent(event);
        // A press released outside the button does nothing. Activate is virtual, so an option
        // changes its selection from here too.
        if (wasPushed && PtInRect(&m_rcItem, event.ptMouse)) Activate();
        return;
    }
    if (event.Type == UIEVENT_KEYDOWN && (event.wParam == Qt::Key_Space || event.wParam == Qt::Key_Return)) {
        Activate();
        return;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(LPCTSTR image) {
    m_sNormalImage = image;
    Invalidate();
}

void CButtonUI::SetHotImage(LPCTSTR image) {
    m_sHotImage = image;
    Invalidate();
}

void CButtonUI::SetPushedImage(LPCTSTR image) {
    m_sPushedImage = image;
    Invalidate();
}

void CButtonUI::SetDisabledImage(LPCTSTR image) {
    m_sDisabledImage = image;
    Invalidate();
}

void CButtonUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    std::wstring v(value ? value : L"");
    if (Is(name, L"normalimage")) SetNormalImage(value);
    else if (Is(name, L"hotimage")) SetHotImage(value);
    else if (Is(name, L"pushedimage")) SetPushedImage(value);
    else if (Is(name, L"focusedimage")) m_sFocusedImage = value;
    else if (Is(name, L"disabledimage")) SetDisabledImage(value);
    else if (Is(name, L"hotforeimage")) m_sHotForeImage = value;
    else if (Is(name, L"hotbkcolor")) m_dwHotBkColor = skin::ParseColor(v);
    else if (Is(name, L"pushedbkcolor")) m_dwPushedBkColor = skin::ParseColor(v);
    else if (Is(name, L"disabledbkcolor")) m_dwDisabledBkColor = skin::ParseColor(v);
    else if (Is(name, L"hottextcolor")) m_dwHotTextColor = skin::ParseColor(v);
    else if (Is(name, L"pushedtextcolor")) m_dwPushedTextColor = skin::ParseColor(v);
    else if (Is(name, L"focusedtextcolor")) m_dwFocusedTextColor = skin::ParseColor(v);
    else CLabelUI::SetAttribute(name, value);
    // The colours and some of the pictures are plain assignments above, so the repaint is asked
    // for here.
    Invalidate();
}

// Zero stands for a colour that isn't set. A missing pushed colour gives way to the hot one, and a
// button that is pushed but not hot gets the label's background. A nonzero colour with zero alpha,
// such as 0x00FFFFFF, still replaces the label's background and then paints nothing.
void CButtonUI::PaintBkColor(QPainter& painter) {
    DWORD color = 0;
    if (!IsEnabled()) color = m_dwDisabledBkColor;
    else if (m_bPushed && m_bHot) color = m_dwPushedBkColor ? m_dwPushedBkColor : m_dwHotBkColor;
    else if (m_bHot) color = m_dwHotBkColor;
    if (color) FillBk(painter, GetWidget(), color, m_cxyBorderRound);
    else CLabelUI::PaintBkColor(painter);
}

// A step ends the painting only when DrawImage returns true; otherwise the next choice is tried,
// down to the normal picture.
void CButtonUI::PaintStatusImage(QPainter& painter) {
    if (!IsEnabled() && DrawImage(painter, m_sDisabledImage)) return;
    if (IsEnabled() && m_bPushed && m_bHot && DrawImage(painter, m_sPushedImage)) return;
    if (IsEnabled() && m_bHot) {
        if (DrawImage(painter, m_sHotImage)) {
            // The result is ignored: over a hot picture the plain foreground picture is not used
            // as a substitute.
            DrawImage(painter, m_sHotForeImage);
            return;
        }
    }
    if (IsFocused() && DrawImage(painter, m_sFocusedImage)) return;
    DrawImage(painter, m_sNormalImage);
    // A hot button whose hot picture wasn't drawn still gets its hot foreground, here over the
    // normal picture.
    if (m_bHot && DrawImage(painter, m_sHotForeImage)) return;
    DrawImage(painter, m_sForeImage);
}

// Zero means not set, so a pushed button with only a hot colour uses that one. A disabled button
// goes straight to the label's choice.
DWORD CButtonUI::CurrentTextColor() const {
    if (IsEnabled()) {
        if (m_bPushed && m_bHot && m_dwPushedTextColor) return m_dwPushedTextColor;
        if (m_bHot && m_dwHotTextColor) return m_dwHotTextColor;
        if (IsFocused() && m_dwFocusedTextColor) return m_dwFocusedTextColor;
    }
    return CLabelUI::CurrentTextColor();
}

COptionUI::~COptionUI() = default;

LPCTSTR COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"Option")) return this;
    return CButtonUI::GetInterface(name);
}

void COptionUI::SetGroup(LPCTSTR group) {
    m_sGroupName = group ? group : L"";
    Invalidate();
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    // In a group a click can only select: on the option already selected, Selected returns at once
    // and the window gets the click alone.
    if (!m_sGroupName.IsEmpty()) Selected(true);
    else Selected(!m_bSelected);
    return true;
}

void COptionUI::Selected(bool selected, bool triggerEvent) {
    if (m_bSelected == selected) return;
    m_bSelected = selected;
    // The others are called with false, so they skip this block and the calls spread no further.
    // If A is selected and B is clicked, the window gets B's click, then selectchanged from A,
    // then from B. Without a manager the others keep their state.
    if (selected && !m_sGroupName.IsEmpty() && m_pManager) {
        for (COptionUI* other : m_pManager->GetOptionGroup(m_sGroupName))
            if (other != this) other->Selected(false, triggerEvent);
    }
    if (triggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    Invalidate();
}

// Selecting by attribute sends no selectchanged. The group must be set before "selected" for the
// other members to be unselected.
void COptionUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    std::wstring v(value ? value : L"");
    if (Is(name, L"group")) SetGroup(value);
    else if (Is(name, L"selected")) Selected(skin::ParseBool(v), false);
    else if (Is(name, L"selectedimage")) m_sSelectedImage = value;
    else if (Is(name, L"selectedhotimage")) m_sSelectedHotImage = value;
    else if (Is(name, L"selectedforeimage")) m_sSelectedForeImage = value;
    else if (Is(name, L"selectedbkcolor")) m_dwSelectedBkColor = skin::ParseColor(v);
    else if (Is(name, L"selectedtextcolor")) m_dwSelectedTextColor = skin::ParseColor(v);
    else CButtonUI::SetAttribute(name, value);
    Invalidate();
}

// The selected colour goes before the disabled, pushed and hot ones.
void COptionUI::PaintBkColor(QPainter& painter) {
    if (m_bSelected && m_dwSelectedBkColor) FillBk(painter, GetWidget(), m_dwSelectedBkColor, m_cxyBorderRound);
    else CButtonUI::PaintBkColor(painter);
}

void COptionUI::PaintStatusImage(QPainter& painter) {
    if (m_bSelected) {
        // The selected foreground is tried only after one of these two pictures was drawn;
        // otherwise the option is painted like a plain button.
        bool drawn = (m_bHot && DrawImage(painter, m_sSelectedHotImage)) || DrawImage(painter, m_sSelectedImage);
        if (drawn) {
            if (!DrawImage(painter, m_sSelectedForeImage)) DrawImage(painter, m_sForeImage);
            return;
        }
    }
    CButtonUI::PaintStatusImage(painter);
}

// This holds for a disabled option too, since the enabled test is made in the button's version.
DWORD COptionUI::CurrentTextColor() const {
    if (m_bSelected && m_dwSelectedTextColor) return m_dwSelectedTextColor;
    return CButtonUI::CurrentTextColor();
}

LPCTSTR CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

LPVOID CCheckBoxUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"CheckBox")) return this;
    return COptionUI::GetInterface(name);
}

}  // namespace DuiLib
