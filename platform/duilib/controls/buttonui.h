// Buttons: a label that clicks on release inside it, with pictures and
// colours per state (normal, hot, pushed, focused, disabled).
#pragma once

#include "duilib/controls/labelui.h"

namespace DuiLib {

// The pushed and hot flags it reads are inherited. A derived class extends what a click does by
// overriding Activate, calling this version first and stopping if it returns false.
class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    bool IsPassive() const override { return false; }

    LPCTSTR GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(LPCTSTR image);
    LPCTSTR GetHotImage() const { return m_sHotImage; }
    void SetHotImage(LPCTSTR image);
    void SetPushedImage(LPCTSTR image);
    void SetDisabledImage(LPCTSTR image);

protected:
    ControlWidget* CreateWidget(QWidget* parent) override;
    void PaintBkColor(QPainter& painter) override;
    void PaintStatusImage(QPainter& painter) override;
    DWORD CurrentTextColor() const override;

    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
    // Drawn over the hot picture, or over the normal one when no hot picture could be drawn.
    CDuiString m_sHotForeImage;
    // In these colours 0 means not set and passes the choice on to another state or to the label.
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwPushedBkColor = 0;
    DWORD m_dwDisabledBkColor = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwFocusedTextColor = 0;
};

// A button that stays selected: alone it toggles, in a group (attribute
// "group") selecting one unselects the others. Tells the window
// "selectchanged" after the "click".
class COptionUI : public CButtonUI {
public:
    ~COptionUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool Activate() override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

    bool IsSelected() const { return m_bSelected; }
    // Does nothing if the state is unchanged. With triggerEvent false, neither this option nor the
    // ones it unselects notify the window.
    virtual void Selected(bool selected, bool triggerEvent = true);
    CDuiString GetGroup() const { return m_sGroupName; }
    void SetGroup(LPCTSTR group);

protected:
    void PaintBkColor(QPainter& painter) override;
    void PaintStatusImage(QPainter& painter) override;
    DWORD CurrentTextColor() const override;

    // Change it through Selected: a direct assignment would leave the rest of the group selected
    // and the old look on screen.
    bool m_bSelected = false;
    // Empty means no group, and each click then toggles.
    CDuiString m_sGroupName;
    CDuiString m_sSelectedImage;
    CDuiString m_sSelectedHotImage;
    CDuiString m_sSelectedForeImage;
    // 0 means not set, and the button's state colours apply.
    DWORD m_dwSelectedBkColor = 0;
    DWORD m_dwSelectedTextColor = 0;
};

// Behaves as an option under other names: a click toggles it, and a group, if one is given, makes
// it exclusive.
class CCheckBoxUI : public COptionUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }
};

}  // namespace DuiLib
