// A drop-down list. Its items are CListLabelElementUI controls (added in
// the skin or with Add); the drop-down is a real Qt combo box. The user's
// choice tells the window "itemselect".
#pragma once

#include <QComboBox>
#include <QPointer>

#include "duilib/controls/containerui.h"
#include "duilib/controls/labelui.h"

namespace DuiLib {

// One line of a combo or of a list.
class CListLabelElementUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool IsSelected() const { return m_bSelected; }
    void SetText(LPCTSTR text) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    // Selection within its owner (combo or list).
    bool Select(bool select = true, bool triggerEvent = true);
    // Set by the owner; used by the owner only.
    void SetSelectedFlag(bool selected) { m_bSelected = selected; }

private:
    bool m_bSelected = false;
};

class CComboUI : public CContainerUI {
public:
    ~CComboUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool IsPassive() const override { return false; }

    CDuiString GetText() const override;
    int GetCurSel() const { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true);
    bool AddAt(CControlUI* control, int index) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    void SetEnabled(bool enable = true) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    QWidget* GetChildHost() const override { return nullptr; }
    // Refreshes the drop-down after an item's text changed.
    void SyncItems();
    QComboBox* GetComboBox() const { return m_combo; }

protected:
    ControlWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetGeometry() override;
    void PaintText(QPainter&) override {}

    QPointer<QComboBox> m_combo;
    int m_iCurSel = -1;
    int m_iFont = -1;
    DWORD m_dwTextColor = 0;
    RECT m_rcTextPadding;
};

}  // namespace DuiLib
