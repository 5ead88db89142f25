/*
 * Keeps a list of item controls and mirrors their texts into a real Qt combo box, which is what
 * the user sees. The item list and m_iCurSel lead; adding, removing and selecting copy them to Qt
 * with its signals blocked. The user's choice comes back through Qt's activated signal, updates
 * the index and is reported as itemselect. Items may be added before the widget exists, since
 * CreateWidget fills the box from the list.
 */
#include "duilib/controls/comboui.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QSignalBlocker>
#include <string>

#include "duilib/controls/controlwidget.h"
#include "duilib/core/paintmanager.h"
#include "duilib/skin/attributes.h"

namespace DuiLib {

namespace {

// A combo box that draws its own chevron, in the toolkit's colours.
class ChevronComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // The base paints first, so the chevron lies on top. In a box 100 wide and 24 high its centre
    // is (88, 12) and the line runs (84, 10), (88, 14), (92, 10).
    void paintEvent(QPaintEvent* event) override {
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(underMouse() ? 0x18AFF0 : 0x8A94A6), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c(width() - 12.0, height() / 2.0);
        p.drawPolyline(QPolygonF{c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)});
    }
};

}  // namespace

using skin::Is;

namespace {


}  // namespace

LPCTSTR CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }

LPVOID CListLabelElementUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"ListLabelElement") || Is(name, L"ListItem")) return this;
    return CLabelUI::GetInterface(name);
}

// Qt's box holds a copy of the text, so the combo has to refill it.
void CListLabelElementUI::SetText(LPCTSTR text) {
    CLabelUI::SetText(text);
    if (auto* combo = dynamic_cast<CComboUI*>(GetParent())) combo->SyncItems();
}

void CListLabelElementUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    // Only the flag is set. The combo reads it in AddAt, so it must be set before the item is
    // added to make it the current one.
    if (Is(name, L"selected")) m_bSelected = skin::ParseBool(value ? value : L"");
    else CLabelUI::SetAttribute(name, value);
}

bool CListLabelElementUI::Select(bool select, bool triggerEvent) {
    auto* combo = dynamic_cast<CComboUI*>(GetParent());
    // The combo clears the flags of the other items and moves its index, which setting the flag
    // alone would not do.
    if (combo && select) return combo->SelectItem(combo->GetItemIndex(this), false, triggerEvent);
    m_bSelected = select;
    Invalidate();
    return true;
}

LPCTSTR CComboUI::GetClass() const { return L"ComboUI"; }

LPVOID CComboUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"Combo")) return this;
    return CContainerUI::GetInterface(name);
}

// With nothing selected m_iCurSel is -1, GetItemAt returns null and the text is empty.
CDuiString CComboUI::GetText() const {
    CControlUI* item = GetItemAt(m_iCurSel);
    return item ? item->GetText() : CDuiString();
}

ControlWidget* CComboUI::CreateWidget(QWidget* parent) {
    ControlWidget* w = CContainerUI::CreateWidget(parent);
    m_combo = new ChevronComboBox(w);
    m_combo->setFont(FontById(m_iFont));
    m_combo->setCursor(Qt::PointingHandCursor);
    // 0 means no colour set and gives dark grey. name() writes #rrggbb, so alpha is dropped.
    const QString text = QColor::fromRgba(m_dwTextColor ? m_dwTextColor : 0xFF333333).name();
    m_combo->setStyleSheet(QStringLiteral(
        "QComboBox{background:#ffffff;border:1px solid #d6dbe3;border-radius:3px;padding:0 6px;color:%1;}"
        "QComboBox:hover{border-color:#18aff0;}"
        "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:center right;border:none;width:22px;}"
        "QComboBox::down-arrow{image:none;}"
        "QComboBox QAbstractItemView{border:1px solid #d6dbe3;selection-background-color:#18aff0;"
        "selection-color:#ffffff;background:#ffffff;color:#333333;}").arg(text));
    // Items added so far were not mirrored, as SyncItems returns early while there is no box.
    SyncItems();
    // Qt emits activated for the user's choice, even of the line already current. SelectItem is
    // told not to notify, because it would stay silent for an unchanged index; the lambda sends
    // the one itemselect itself.
    QObject::connect(m_combo, &QComboBox::activated, m_combo, [this](int index) {
        int old = m_iCurSel;
        SelectItem(index, false, false);
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, index, old);
    });
    return w;
}

// The lambda holds this, so it must not run if the Qt box outlives the control. The QPointer is
// null if the box went first.
CComboUI::~CComboUI() {
    if (m_combo) QObject::disconnect(m_combo, nullptr, nullptr, nullptr);
}

void CComboUI::OnWidgetGeometry() {
    if (m_combo && GetWidget()) m_combo->setGeometry(GetWidget()->rect());
}

// Leaves out the container's layout, since the items are shown by Qt and need no place of their
// own.
void CComboUI::SetPos(RECT rc, bool needInvalidate) { CControlUI::SetPos(rc, needInvalidate); }

void CComboUI::SyncItems() {
    if (!m_combo) return;
    QSignalBlocker block(m_combo);
    m_combo->clear();
    for (CControlUI* item : m_items) m_combo->addItem(QString::fromStdWString(item->GetText().str()));
    // Comes last because clearing and refilling move Qt's current line; -1 shows none.
    m_combo->setCurrentIndex(m_iCurSel);
}

bool CComboUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
    if (index < 0 || index >= GetCount()) return false;
    int old = m_iCurSel;
    m_iCurSel = index;
    for (int i = 0; i < GetCount(); ++i)
        if (auto* e = dynamic_cast<CListLabelElementUI*>(m_items[i])) e->SetSelectedFlag(i == index);
    if (m_combo) {
        QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(index);
        if (takeFocus) m_combo->setFocus();
    }
    // Selecting the current item again succeeds without a notification.
    if (triggerEvent && old != index && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, index, old);
    return true;
}

bool CComboUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    // Keeps the same item current: with item 2 selected, an insertion at 1 makes it item 3. An
    // index of -1 is never moved, as index is at least 0 here.
    if (index <= m_iCurSel) ++m_iCurSel;
    auto* e = dynamic_cast<CListLabelElementUI*>(control);
    if (e && e->IsSelected()) m_iCurSel = index;
    SyncItems();
    return true;
}

bool CComboUI::RemoveAt(int index, bool doNotDestroy) {
    if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
    // Removing the current item leaves nothing selected, and no itemselect is sent.
    if (index == m_iCurSel) m_iCurSel = -1;
    else if (index < m_iCurSel) --m_iCurSel;
    SyncItems();
    return true;
}

void CComboUI::RemoveAll() {
    CContainerUI::RemoveAll();
    m_iCurSel = -1;
    SyncItems();
}

void CComboUI::SetEnabled(bool enable) {
    CContainerUI::SetEnabled(enable);
    if (m_combo) m_combo->setEnabled(enable);
}

// Font and text colour are read in CreateWidget, so they have to be set before it. The names in
// the empty branch are accepted and ignored.
void CComboUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    std::wstring v(value ? value : L"");
    if (Is(name, L"font") || Is(name, L"itemfont")) m_iFont = skin::ParseInt(v);
    else if (Is(name, L"textcolor") || Is(name, L"itemtextcolor")) m_dwTextColor = skin::ParseColor(v);
    else if (Is(name, L"textpadding")) m_rcTextPadding = skin::ParseRect(v);
    else if (Is(name, L"dropboxsize") || Is(name, L"itemtextpadding") || Is(name, L"itemalign")) {
    } else CContainerUI::SetAttribute(name, value);
}

}  // namespace DuiLib
