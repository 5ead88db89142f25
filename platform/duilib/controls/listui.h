// Lists: rows (usually built from a row template with CDialogBuilder) under
// an optional header, scrolled by the wheel or the scroll bar. Clicking a
// row selects it and tells the window "itemselect".
#pragma once

#include <QPointer>
#include <QScrollBar>

#include "duilib/controls/containerui.h"
#include "duilib/controls/labelui.h"

namespace DuiLib {

class CListUI;

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
};

class CListHeaderItemUI : public CLabelUI {
public:
    CListHeaderItemUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
};

// A row made of controls: the usual element of a row template.
class CListContainerElementUI : public CHorizontalLayoutUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    void DoEvent(TEventUI& event) override;
    bool IsSelected() const { return m_bSelected; }
    bool Select(bool select = true, bool triggerEvent = true);
    void SetSelectedFlag(bool selected);

protected:
    void PaintBkColor(QPainter& painter) override;
    CListUI* Owner() const;

    bool m_bSelected = false;
};

class CListUI : public CVerticalLayoutUI {
public:
    CListUI();
    ~CListUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool IsPassive() const override { return false; }

    CListHeaderUI* GetHeader() const { return m_pHeader; }
    // A header control becomes the header; anything else a row.
    bool AddAt(CControlUI* control, int index) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    int GetCurSel() const { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true);
    void EnsureVisible(int index);
    // Scroll position in pixels from the top of the rows.
    int GetScrollPos() const { return m_iScroll; }
    void SetScrollPos(int pos);

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    CControlUI* FindControl(LPCTSTR name) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    QWidget* GetChildHost() const override;
    POINT GetChildOrigin() const override;

    DWORD ItemBkColor() const { return m_dwItemBkColor; }
    DWORD ItemHotBkColor() const { return m_dwItemHotBkColor; }
    DWORD ItemSelectedBkColor() const { return m_dwItemSelectedBkColor; }

protected:
    ControlWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetGeometry() override;
    int ContentHeight(int width) const;

    CListHeaderUI* m_pHeader = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QScrollBar> m_scrollBar;
    RECT m_rcBody;
    int m_iScroll = 0;
    int m_iCurSel = -1;
    // A row to scroll into view once it is laid out, or -1.
    int m_iEnsureVisible = -1;
    bool m_bHeaderVisible = true;
    DWORD m_dwItemBkColor = 0;
    DWORD m_dwItemHotBkColor = 0;
    DWORD m_dwItemSelectedBkColor = 0;
};

}  // namespace DuiLib
