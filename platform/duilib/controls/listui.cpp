/*
 * Lays out rows below an optional header, scrolls them and keeps one selected row. The header is
 * held apart from m_items and the rows live in a body widget that clips them, so the header stays
 * put while they scroll. SetPos is the centre: scrolling, by wheel, bar or EnsureVisible, changes
 * m_iScroll and runs the layout again, which corrects the offset and updates the bar. Selection
 * goes through SelectItem, which moves the mark between rows and notifies the window.
 */
#include "duilib/controls/listui.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <string>

#include "duilib/controls/comboui.h"
#include "duilib/controls/controlwidget.h"
#include "duilib/core/paintmanager.h"
#include "duilib/skin/attributes.h"

namespace DuiLib {

using skin::Is;

namespace {


// Has to agree with the 8px width in the bar's style sheet, since the layout takes this much from
// the rows.
constexpr int kScrollBarWidth = 8;
// Pixels for one wheel event; the bar's single step is half of it, 24.
constexpr int kWheelStep = 48;

}  // namespace

LPCTSTR CListHeaderUI::GetClass() const { return L"ListHeaderUI"; }

LPVOID CListHeaderUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"ListHeader")) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

CListHeaderItemUI::CListHeaderItemUI() { m_uTextAlign = Qt::AlignHCenter | Qt::AlignVCenter; }

LPCTSTR CListHeaderItemUI::GetClass() const { return L"ListHeaderItemUI"; }

LPVOID CListHeaderItemUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"ListHeaderItem")) return this;
    return CLabelUI::GetInterface(name);
}

LPCTSTR CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

LPVOID CListContainerElementUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"ListContainerElement") || Is(name, L"ListItem")) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

// Null when the row does not sit directly in a list, so callers have to check.
CListUI* CListContainerElementUI::Owner() const { return dynamic_cast<CListUI*>(GetParent()); }

// Selecting goes through the list, so that the row selected before loses its mark. A row without a
// list just sets its own flag.
bool CListContainerElementUI::Select(bool select, bool triggerEvent) {
    CListUI* list = Owner();
    if (list && select) return list->SelectItem(list->GetItemIndex(this), false, triggerEvent);
    SetSelectedFlag(select);
    return true;
}

// Changes only the row's look. SelectItem calls it on the way, so calling the list back from here
// would go round in circles.
void CListContainerElementUI::SetSelectedFlag(bool selected) {
    m_bSelected = selected;
    Invalidate();
}

// The row is selected on the press, not the release. SelectItem does nothing for a row that is
// already selected, but the click is still reported. A selection notice, if there is one, comes
// before the click.
void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_BUTTONDOWN && IsEnabled()) {
        CHorizontalLayoutUI::DoEvent(event);
        if (CListUI* list = Owner()) {
            list->SelectItem(list->GetItemIndex(this));
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
        }
        return;
    }
    CHorizontalLayoutUI::DoEvent(event);
}

// Selected wins over hot, and a colour of 0 counts as not set: a selected row without a selected
// colour gets the plain row colour, not the hot one. The base paints afterwards, so the row's own
// background lies on top.
void CListContainerElementUI::PaintBkColor(QPainter& painter) {
    CListUI* list = Owner();
    DWORD color = 0;
    if (list) {
        if (m_bSelected) color = list->ItemSelectedBkColor();
        else if (m_bHot) color = list->ItemHotBkColor();
        if (!color) color = list->ItemBkColor();
    }
    if (color && GetWidget()) painter.fillRect(GetWidget()->rect(), QColor::fromRgba(color));
    CHorizontalLayoutUI::PaintBkColor(painter);
}

CListUI::CListUI() = default;

// The bar's handler captures this and the bar may outlive the list, so it is cut off. The header
// is not among the rows and has to be deleted separately.
CListUI::~CListUI() {
    if (m_scrollBar) QObject::disconnect(m_scrollBar, nullptr, nullptr, nullptr);
    delete m_pHeader;
}

LPCTSTR CListUI::GetClass() const { return L"ListUI"; }

LPVOID CListUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"List")) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

// The body clips rows that are scrolled partly out of view. It and the bar are children of the
// list's widget and are given their places by SetPos.
ControlWidget* CListUI::CreateWidget(QWidget* parent) {
    ControlWidget* w = CVerticalLayoutUI::CreateWidget(parent);
    m_body = new QWidget(w);
    m_body->setAttribute(Qt::WA_TranslucentBackground);
    m_scrollBar = new QScrollBar(Qt::Vertical, w);
    m_scrollBar->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:transparent;width:8px;margin:0;}"
        "QScrollBar::handle:vertical{background:#c8d0da;border-radius:4px;min-height:24px;}"
        "QScrollBar::handle:vertical:hover{background:#18aff0;}"
        "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"
        "QScrollBar::add-page,QScrollBar::sub-page{background:none;}"));
    m_scrollBar->hide();
    QObject::connect(m_scrollBar, &QScrollBar::valueChanged, m_scrollBar, [this](int v) {
        // Only a value the list does not have yet, such as from dragging the bar, starts a new
        // layout.
        if (v != m_iScroll) SetScrollPos(v);
    });
    return w;
}

void CListUI::OnWidgetGeometry() {}

// Rows go into the body; until it exists the list's own widget stands in.
QWidget* CListUI::GetChildHost() const { return m_body ? m_body.data() : GetWidget(); }

// This must stay the corner where SetPos puts m_body, or rows would be off by the header's height.
// With the body at 128, a row at 150 sits 22 down in it.
POINT CListUI::GetChildOrigin() const {
    POINT pt;
    pt.x = m_rcBody.left;
    pt.y = m_rcBody.top;
    return pt;
}

void CListUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    CVerticalLayoutUI::SetManager(manager, parent, init);
    if (m_pHeader) m_pHeader->SetManager(manager, this, init);
}

void CListUI::SetVisible(bool visible) {
    CVerticalLayoutUI::SetVisible(visible);
    // Read after the base call, so IsVisible already has the new state. The header shows only when
    // the list does and the skin has not hidden it.
    if (m_pHeader) m_pHeader->SetInternVisible(IsVisible() && m_bHeaderVisible);
}

void CListUI::SetInternVisible(bool visible) {
    CVerticalLayoutUI::SetInternVisible(visible);
    if (m_pHeader) m_pHeader->SetInternVisible(IsVisible() && m_bHeaderVisible);
}

// Rows are searched first, so a row wins over a header column of the same name.
CControlUI* CListUI::FindControl(LPCTSTR name) {
    if (CControlUI* found = CVerticalLayoutUI::FindControl(name)) return found;
    return m_pHeader ? m_pHeader->FindControl(name) : nullptr;
}

// A header takes the header slot whatever the index and does not become a row; one that was there
// before is deleted.
bool CListUI::AddAt(CControlUI* control, int index) {
    if (auto* header = dynamic_cast<CListHeaderUI*>(control)) {
        delete m_pHeader;
        m_pHeader = header;
        header->SetManager(m_pManager, this, m_pManager != nullptr);
        header->SetInternVisible(IsVisible() && m_bHeaderVisible);
        NeedUpdate();
        return true;
    }
    if (!CVerticalLayoutUI::AddAt(control, index)) return false;
    // A row put in at or before the selection pushes it down: with row 2 selected, an insert at 2
    // makes it 3.
    if (index <= m_iCurSel) ++m_iCurSel;
    return true;
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
    if (!CVerticalLayoutUI::RemoveAt(index, doNotDestroy)) return false;
    // Removing the selected row leaves nothing selected and sends no notice; removing one above it
    // shifts the index, so 5 becomes 4.
    if (index == m_iCurSel) m_iCurSel = -1;
    else if (index < m_iCurSel) --m_iCurSel;
    return true;
}

void CListUI::RemoveAll() {
    CVerticalLayoutUI::RemoveAll();
    // Both indexes are cleared before SetScrollPos, which runs a layout that would act on a
    // pending row.
    m_iCurSel = -1;
    m_iEnsureVisible = -1;
    SetScrollPos(0);
}

// A negative index clears the selection. m_iCurSel changes before the flags and the notice, so a
// handler already sees the new row; the notice carries both the new and the old index.
bool CListUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    if (index >= GetCount()) return false;
    m_iCurSel = index;
    // Only the row at the selection carries the flag: two rows change, however
    // long the list.
    auto flag = [this](int i, bool selected) {
        if (i < 0 || i >= GetCount()) return;
        if (auto* e = dynamic_cast<CListContainerElementUI*>(m_items[i])) e->SetSelectedFlag(selected);
        else if (auto* l = dynamic_cast<CListLabelElementUI*>(m_items[i])) l->SetSelectedFlag(selected);
    };
    flag(old, false);
    flag(index, true);
    if (index >= 0) EnsureVisible(index);
    if (takeFocus) SetFocus();
    if (triggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, index, old);
    return true;
}

// The height depends on the width, because rows may wrap. Hidden and floating rows are left out, a
// row without a height counts as 24 as in SetPos, and gaps go only between rows: three of 30 with
// a gap of 2 make 94.
int CListUI::ContentHeight(int width) const {
    int h = 0;
    int shown = 0;
    for (CControlUI* c : m_items) {
        if (!c->IsVisible() || c->IsFloat()) continue;
        RECT pad = c->GetPadding();
        SIZE sz = c->EstimateSize(SIZE{width, 0});
        h += (sz.cy > 0 ? sz.cy : 24) + pad.top + pad.bottom;
        ++shown;
    }
    if (shown > 1) h += m_iChildPadding * (shown - 1);
    return h;
}

// Scrolls no further than needed. With a view from 100 to 300, a row at 320 to 350 and a scroll of
// 40, the offset grows by 50 to 90 and the row ends at 300. A row already in view moves nothing.
void CListUI::EnsureVisible(int index) {
    CControlUI* item = GetItemAt(index);
    if (!item) return;
    // A row not laid out yet has no place to scroll to: the next layout,
    // which comes once for any number of new rows, does it.
    if (item->GetHeight() == 0) {
        m_iEnsureVisible = index;
        NeedUpdate();
        return;
    }
    const RECT& rc = item->GetPos();
    const int viewTop = m_rcBody.top;
    const int viewBottom = m_rcBody.bottom;
    if (rc.top < viewTop) SetScrollPos(m_iScroll - (viewTop - rc.top));
    else if (rc.bottom > viewBottom) SetScrollPos(m_iScroll + (rc.bottom - viewBottom));
}

// Only the lower end is checked here; SetPos knows the content height and cuts the upper end.
void CListUI::SetScrollPos(int pos) {
    m_iScroll = std::max(0, pos);
    SetPos(m_rcItem, true);
}

void CListUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    RECT inner = InnerRect();
    int headerHeight = 0;
    if (m_pHeader && m_pHeader->IsVisible()) {
        headerHeight = m_pHeader->GetFixedHeight() > 0 ? m_pHeader->GetFixedHeight() : 28;
    }
    m_rcBody = inner;
    // In a list shorter than its header the body becomes empty instead of turning upside down.
    m_rcBody.top = std::min(inner.bottom, inner.top + headerHeight);
    const int viewHeight = m_rcBody.bottom - m_rcBody.top;
    int width = m_rcBody.right - m_rcBody.left;
    int content = ContentHeight(width);
    const bool scroll = content > viewHeight && viewHeight > 0;
    if (scroll) {
        width -= kScrollBarWidth;
        // Measured again, because narrower rows may wrap into more lines and grow taller.
        content = ContentHeight(width);
    }
    // Pulls the offset back when rows have gone or the list has grown: content of 500 in a view of
    // 200 allows at most 300.
    m_iScroll = std::clamp(m_iScroll, 0, std::max(0, content - viewHeight));
    if (m_body) m_body->setGeometry(m_rcBody.left - rc.left, m_rcBody.top - rc.top, std::max(0, width), std::max(0, viewHeight));
    if (m_scrollBar) {
        m_scrollBar->setVisible(scroll);
        m_scrollBar->setGeometry(rc.right - rc.left - m_rcInset.right - kScrollBarWidth, m_rcBody.top - rc.top,
                                 kScrollBarWidth, std::max(0, viewHeight));
        // setRange and setValue would emit valueChanged and could start another layout in the
        // middle of this one. The range goes first, since setValue is clamped to it.
        QSignalBlocker block(m_scrollBar);
        m_scrollBar->setRange(0, std::max(0, content - viewHeight));
        m_scrollBar->setPageStep(std::max(1, viewHeight));
        m_scrollBar->setSingleStep(kWheelStep / 2);
        m_scrollBar->setValue(m_iScroll);
    }
    if (m_pHeader) {
        RECT hr{inner.left, inner.top, inner.right, inner.top + headerHeight};
        m_pHeader->SetPos(hr);
        // The header's widget lives in the list's own widget, not among the rows.
        if (QWidget* hw = m_pHeader->GetWidget()) {
            if (GetWidget() && hw->parentWidget() != GetWidget()) hw->setParent(GetWidget());
            hw->setGeometry(hr.left - rc.left, hr.top - rc.top, hr.right - hr.left, hr.bottom - hr.top);
            // Qt hides a widget when its parent changes, so it has to be shown again after the
            // move.
            hw->setVisible(m_pHeader->IsVisible());
        }
    }
    // Rows start above the body by the scroll offset: a body at 128 scrolled by 48 puts the first
    // row at 80, less its own padding.
    LONG y = m_rcBody.top - m_iScroll;
    for (CControlUI* c : m_items) {
        if (!c->IsVisible()) continue;
        RECT pad = c->GetPadding();
        SIZE sz = c->EstimateSize(SIZE{width, 0});
        LONG h = sz.cy > 0 ? sz.cy : 24;
        RECT item{m_rcBody.left + pad.left, y + pad.top, m_rcBody.left + width - pad.right, y + pad.top + h};
        // A row that reports a width keeps it; otherwise it fills the body up to its padding.
        if (sz.cx > 0) item.right = item.left + sz.cx;
        c->SetPos(item);
        y = item.bottom + pad.bottom + m_iChildPadding;
    }
    // The request is cleared before it is carried out, because EnsureVisible may scroll and so
    // enter SetPos again. A row that still has no height is dropped, not retried.
    if (m_iEnsureVisible >= 0) {
        const int pending = m_iEnsureVisible;
        m_iEnsureVisible = -1;
        if (CControlUI* row = GetItemAt(pending); row && row->GetHeight() > 0) EnsureVisible(pending);
    }
}

void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        SetScrollPos(m_iScroll + (event.wParam ? kWheelStep : -kWheelStep));
        event.lParam = 1;
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

// The header stays visible for any value but "hidden" and "false", an empty one included. Row
// colours are only stored here; rows read them when they paint. The scroll bar names are accepted
// without effect, as the layout decides when the bar shows.
void CListUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    std::wstring v(value ? value : L"");
    if (Is(name, L"header")) {
        m_bHeaderVisible = v != L"hidden" && v != L"false";
        if (m_pHeader) m_pHeader->SetInternVisible(IsVisible() && m_bHeaderVisible);
        NeedUpdate();
    } else if (Is(name, L"itembkcolor")) m_dwItemBkColor = skin::ParseColor(v);
    else if (Is(name, L"itemhotbkcolor")) m_dwItemHotBkColor = skin::ParseColor(v);
    else if (Is(name, L"itemselectedbkcolor")) m_dwItemSelectedBkColor = skin::ParseColor(v);
    else if (Is(name, L"vscrollbar") || Is(name, L"hscrollbar")) {
    } else CVerticalLayoutUI::SetAttribute(name, value);
}

}  // namespace DuiLib
