/*
 * Holds child controls in order, passes manager and visibility down to them and gives them their
 * places. SetPos stores the container's own rectangle first, then lays the children out inside it,
 * stacked or along a line, and each child's SetPos carries this on down the tree. Adding and
 * removing go through the virtual AddAt and, apart from RemoveAll, RemoveAt, where derived classes
 * keep their own state in step. Tab pages are stacked, and ShowsChild lets only the current one be
 * visible.
 */
#include "duilib/controls/containerui.h"

#include <algorithm>
#include <string>

#include "duilib/core/paintmanager.h"
#include "duilib/skin/attributes.h"

namespace DuiLib {

using skin::Is;

namespace {


}  // namespace

CContainerUI::CContainerUI() = default;

// Children belong to the container only while m_bAutoDestroy is set; otherwise someone else has to
// delete them.
CContainerUI::~CContainerUI() {
    if (m_bAutoDestroy)
        for (CControlUI* c : m_items) delete c;
}

LPCTSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

LPVOID CContainerUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"Container") || Is(name, L"IContainer")) return this;
    return CControlUI::GetInterface(name);
}

// Callers rely on null for a bad index, -1 included, instead of checking the range themselves.
CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[index];
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    auto it = std::find(m_items.begin(), m_items.end(), control);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= GetCount()) return false;
    // index is the position after the move. In A, B, C, D, moving A to 2 first leaves B, C, D and
    // then gives B, C, A, D. The last valid index still fits, as inserting at the end is allowed.
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + index, control);
    NeedUpdate();
    return true;
}

// AddAt is virtual, so a derived class's version also sees controls added here.
bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

// An index equal to the count appends. Without a manager yet, the child gets it later, when
// SetManager runs on this container.
bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (!control || index < 0 || index > GetCount()) return false;
    m_items.insert(m_items.begin() + index, control);
    control->SetManager(m_pManager, this, m_pManager != nullptr);
    control->SetInternVisible(IsVisible() && ShowsChild(index));
    NeedUpdate();
    return true;
}

// With doNotDestroy, or when the container doesn't own its children, the control is left to the
// caller. With a manager it is handed over for delayed cleanup instead of being deleted while its
// own code may still be running.
void CContainerUI::Detach(CControlUI* control, bool doNotDestroy) {
    if (doNotDestroy || !m_bAutoDestroy) return;
    if (m_pManager) m_pManager->AddDelayedCleanup(control);
    else delete control;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
    int index = GetItemIndex(control);
    if (index < 0) return false;
    return RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    if (!control) return false;
    // Taken out of the list before Detach, which may delete it, so the list never holds a dead
    // pointer.
    m_items.erase(m_items.begin() + index);
    Detach(control, doNotDestroy);
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // The list is already empty while the children are detached, so nothing can reach them through
    // it.
    items.swap(m_items);
    for (CControlUI* c : items) Detach(c, false);
    NeedUpdate();
}

void CContainerUI::SetInset(RECT inset) {
    m_rcInset = inset;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
    m_iChildPadding = padding;
    NeedUpdate();
}

// Searches depth first in child order, so with duplicate names the first one found wins.
CControlUI* CContainerUI::FindSubControl(LPCTSTR name) {
    for (CControlUI* c : m_items)
        if (CControlUI* found = c->FindControl(name)) return found;
    return nullptr;
}

CControlUI* CContainerUI::FindControl(LPCTSTR name) {
    if (CControlUI* self = CControlUI::FindControl(name)) return self;
    return FindSubControl(name);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    // The children's widgets are made and shown inside a hidden one, which
    // posts nothing; the container shows itself once, after them.
    m_bHoldWidget = true;
    // init is passed as false because DoInit is called at the end of this method, after the
    // children have been set up.
    CControlUI::SetManager(manager, parent, false);
    for (CControlUI* c : m_items) c->SetManager(manager, this, init);
    m_bHoldWidget = false;
    UpdateWidgetVisibility();
    if (init && manager) DoInit();
}

// The hook for containers that show only some children; a hidden container hides them all whatever
// it returns.
bool CContainerUI::ShowsChild(int) const { return true; }

void CContainerUI::PropagateVisibility() {
    for (int i = 0; i < GetCount(); ++i) m_items[i]->SetInternVisible(IsVisible() && ShowsChild(i));
}

void CContainerUI::SetVisible(bool visible) {
    // Unchanged, the children are as they were: no walk over all of them.
    if (m_bVisible == visible) return;
    CControlUI::SetVisible(visible);
    PropagateVisibility();
}

// A child that is itself a container comes through here too, so the change reaches the whole tree
// below.
void CContainerUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    PropagateVisibility();
}

void CContainerUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
}

void CContainerUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (Is(name, L"inset")) SetInset(skin::ParseRect(value));
    else if (Is(name, L"childpadding")) SetChildPadding(skin::ParseInt(value));
    else CControlUI::SetAttribute(name, value);
}

// Nothing is clamped: an inset larger than the item gives a right edge left of the left one.
RECT CContainerUI::InnerRect() const {
    RECT rc = m_rcItem;
    rc.left += m_rcInset.left;
    rc.top += m_rcInset.top;
    rc.right -= m_rcInset.right;
    rc.bottom -= m_rcInset.bottom;
    return rc;
}

// The float position is relative to the inner rectangle, and only the left and top padding move
// it. With inner.left 10, a float from 5 to 105 and a left padding of 2, the child runs from 17 to
// 117.
RECT CContainerUI::FloatRect(CControlUI* child, const RECT& inner) const {
    RECT f = child->GetFloatPos();
    RECT pad = child->GetPadding();
    RECT rc;
    rc.left = inner.left + f.left + pad.left;
    rc.top = inner.top + f.top + pad.top;
    rc.right = rc.left + (f.right - f.left);
    rc.bottom = rc.top + (f.bottom - f.top);
    return rc;
}

// Each child gets the whole inner rectangle less its padding, so they lie over one another. An
// estimated size of 0 means fill that direction; a positive one is measured from the left or top.
void CContainerUI::LayoutStacked(const RECT& inner) {
    for (CControlUI* c : m_items) {
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            c->SetPos(FloatRect(c, inner));
            continue;
        }
        RECT pad = c->GetPadding();
        RECT rc{inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
        SIZE sz = c->EstimateSize(SIZE{inner.right - inner.left, inner.bottom - inner.top});
        if (sz.cx > 0) rc.right = rc.left + sz.cx;
        if (sz.cy > 0) rc.bottom = rc.top + sz.cy;
        c->SetPos(rc);
    }
}

void CContainerUI::SetPos(RECT rc, bool needInvalidate) {
    // Must come first, as InnerRect reads m_rcItem.
    CControlUI::SetPos(rc, needInvalidate);
    LayoutStacked(InnerRect());
}

namespace {

// Lays children out along one axis; `vertical` picks which. Children with a
// fixed size along the axis keep it; the others share what is left.
template <bool vertical>
void LayoutLine(const CContainerUI& self, const std::vector<CControlUI*>& items, const RECT& inner,
                int childPadding) {
    // The first pass adds up what is taken, the second places the children. With a length of 101,
    // a gap of 5, no padding and children of 20, 0 and 0, fixed is 30, expand is 35 and the
    // remainder 1. They land at 0 to 20, 25 to 60 and 65 to 101.
    const long mainLen = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    const long crossLen = vertical ? inner.right - inner.left : inner.bottom - inner.top;
    long fixed = 0;
    int adjustable = 0;
    int shown = 0;
    for (CControlUI* c : items) {
        if (!c->IsVisible() || c->IsFloat()) continue;
        RECT pad = c->GetPadding();
        SIZE sz = c->EstimateSize(SIZE{inner.right - inner.left, inner.bottom - inner.top});
        long len = vertical ? sz.cy : sz.cx;
        // A length of 0 marks a child that shares the free space; its padding still counts as
        // taken.
        if (len == 0) ++adjustable;
        else fixed += len;
        fixed += vertical ? pad.top + pad.bottom : pad.left + pad.right;
        ++shown;
    }
    if (shown > 1) fixed += childPadding * (shown - 1);
    // If the fixed parts don't fit, the shares are 0 instead of negative, and the children run
    // past the end.
    long expand = adjustable ? std::max(0L, (mainLen - fixed) / adjustable) : 0;
    long remainder = adjustable ? std::max(0L, mainLen - fixed - expand * adjustable) : 0;
    long at = vertical ? inner.top : inner.left;
    int seen = 0;
    for (CControlUI* c : items) {
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            c->SetPos(self.FloatRect(c, inner));
            continue;
        }
        RECT pad = c->GetPadding();
        SIZE sz = c->EstimateSize(SIZE{inner.right - inner.left, inner.bottom - inner.top});
        long len = vertical ? sz.cy : sz.cx;
        if (len == 0) {
            len = expand;
            // The last sharing child takes the pixels lost in the division, so the line ends
            // exactly at the edge if no limit applies.
            if (++seen == adjustable) len += remainder;
            // The limits apply after the sharing and nothing is shared out again: a share of 35
            // with a minimum of 50 pushes the following children on by 15. std::clamp needs the
            // minimum not to exceed the maximum.
            len = std::clamp<long>(len, vertical ? c->GetMinHeight() : c->GetMinWidth(),
                                   vertical ? c->GetMaxHeight() : c->GetMaxWidth());
        }
        long padCrossA = vertical ? pad.left : pad.top;
        long padCrossB = vertical ? pad.right : pad.bottom;
        long cross = vertical ? sz.cx : sz.cy;
        // No size across the line means filling it, less the padding on both sides.
        if (cross == 0) cross = crossLen - padCrossA - padCrossB;
        RECT rc;
        if (vertical) {
            rc.left = inner.left + pad.left;
            rc.top = at + pad.top;
            rc.right = rc.left + cross;
            rc.bottom = rc.top + len;
            at = rc.bottom + pad.bottom + childPadding;
        } else {
            rc.left = at + pad.left;
            rc.top = inner.top + pad.top;
            rc.right = rc.left + len;
            rc.bottom = rc.top + cross;
            at = rc.right + pad.right + childPadding;
        }
        c->SetPos(rc);
    }
}

}  // namespace

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"VerticalLayout")) return this;
    return CContainerUI::GetInterface(name);
}

// Calls the control's SetPos and not the container's, which would first stack the children and so
// place each of them twice.
void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    LayoutLine<true>(*this, m_items, InnerRect(), m_iChildPadding);
}

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"HorizontalLayout")) return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    LayoutLine<false>(*this, m_items, InnerRect(), m_iChildPadding);
}

LPCTSTR CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

LPVOID CTabLayoutUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"TabLayout")) return this;
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::ShowsChild(int index) const { return index == m_iCurSel; }

// The first page added becomes current. The base then calls this class's AddAt with the count as
// index, which leaves m_iCurSel alone.
bool CTabLayoutUI::Add(CControlUI* control) {
    if (m_iCurSel < 0) m_iCurSel = 0;
    return CContainerUI::Add(control);
}

// The index is moved before the base call, because that asks ShowsChild about the new page. With
// page 1 current, an insertion at 0 makes it page 2 and the new page stays hidden.
bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (m_iCurSel < 0) m_iCurSel = 0;
    else if (index <= m_iCurSel && index < GetCount()) ++m_iCurSel;
    return CContainerUI::AddAt(control, index);
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy) {
    // Looked up now, since the control is no longer in the list afterwards.
    int index = GetItemIndex(control);
    if (!CContainerUI::Remove(control, doNotDestroy)) return false;
    // With three pages and page 2 current, removing page 0 keeps the same page as 1, and removing
    // page 2 moves to page 1. Removing page 0 while it is current shows the page that follows it.
    // No tabselect is sent.
    if (index < m_iCurSel || m_iCurSel >= GetCount()) --m_iCurSel;
    if (GetCount() == 0) m_iCurSel = -1;
    else if (m_iCurSel < 0) m_iCurSel = 0;
    PropagateVisibility();
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

// Selecting the current page succeeds silently. Otherwise the pages are switched before tabselect
// goes out, so a handler finds the new one in place.
bool CTabLayoutUI::SelectItem(int index, bool triggerEvent) {
    if (index < 0 || index >= GetCount()) return false;
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    m_iCurSel = index;
    PropagateVisibility();
    NeedUpdate();
    if (triggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, index, old);
    return true;
}

// A control that isn't a page gives -1, which is refused.
bool CTabLayoutUI::SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }

void CTabLayoutUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (Is(name, L"selectedid")) {
        int index = skin::ParseInt(value);
        // An index beyond the present pages is only stored. Set to 2 before any page exists, it
        // keeps pages 0 and 1 hidden as they are appended and shows page 2.
        if (index >= 0 && index < GetCount()) SelectItem(index, false);
        else m_iCurSel = index;
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

}  // namespace DuiLib
