// Containers: a control with children. The plain container gives each child
// its whole inner area; the layouts stack them.
#pragma once

#include <vector>

#include "duilib/controls/controlui.h"

namespace DuiLib {

class CContainerUI : public CControlUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    CControlUI* GetItemAt(int index) const;
    int GetItemIndex(CControlUI* control) const;
    bool SetItemIndex(CControlUI* control, int index);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    virtual bool Add(CControlUI* control);
    virtual bool AddAt(CControlUI* control, int index);
    // Takes the control out; it is deleted (after the current event) unless
    // doNotDestroy or the container does not destroy its children.
    virtual bool Remove(CControlUI* control, bool doNotDestroy = false);
    virtual bool RemoveAt(int index, bool doNotDestroy = false);
    virtual void RemoveAll();
    void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }

    RECT GetInset() const { return m_rcInset; }
    void SetInset(RECT inset);
    int GetChildPadding() const { return m_iChildPadding; }
    void SetChildPadding(int padding);

    // The first descendant with exactly this name, or null.
    CControlUI* FindSubControl(LPCTSTR name);
    CControlUI* FindControl(LPCTSTR name) override;

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetEnabled(bool enable = true) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

    // The rectangle of a floating child (its pos inside the inner area).
    RECT FloatRect(CControlUI* child, const RECT& inner) const;

protected:
    RECT InnerRect() const;
    // Lays out every child with the whole inner area.
    void LayoutStacked(const RECT& inner);
    // Whether a child is shown by this container (a tab shows one page).
    virtual bool ShowsChild(int index) const;
    void PropagateVisibility();
    void Detach(CControlUI* control, bool doNotDestroy);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset;
    int m_iChildPadding = 0;
    bool m_bAutoDestroy = true;
};

class CVerticalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

// Shows one child (a page) at a time.
class CTabLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    int GetCurSel() const { return m_iCurSel; }
    virtual bool SelectItem(int index, bool triggerEvent = true);
    virtual bool SelectItem(CControlUI* control);
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    void RemoveAll() override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    bool ShowsChild(int index) const override;

    int m_iCurSel = -1;
};

}  // namespace DuiLib
