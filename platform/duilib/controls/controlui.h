// The base of every control: a node of the window's control tree (name,
// text, attributes, parent) drawn by a Qt widget of its own.
//
// Positions are window client coordinates. A container lays its children
// out; the paint manager lays the whole tree out again after any change
// that asks for it (NeedUpdate), on the next turn of the event loop.
#pragma once

#include <memory>
#include <string>

#include "duilib/core/uidefs.h"

class QWidget;
class QPainter;
class QFont;

namespace DuiLib {

class CPaintManagerUI;
class ControlWidget;

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual CDuiString GetName() const { return m_sName; }
    virtual void SetName(LPCTSTR name) { m_sName = name; }
    virtual LPCTSTR GetClass() const;
    virtual LPVOID GetInterface(LPCTSTR name);
    // What a click does; true when the control may act (visible, enabled).
    virtual bool Activate();
    virtual CControlUI* GetParent() const { return m_pParent; }
    virtual CPaintManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);

    virtual CDuiString GetText() const { return m_sText; }
    virtual void SetText(LPCTSTR text);

    DWORD GetBkColor() const { return m_dwBkColor; }
    void SetBkColor(DWORD color);
    LPCTSTR GetBkImage() const { return m_sBkImage; }
    void SetBkImage(LPCTSTR image);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD color);
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int size);
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE round);
    DWORD GetForeColor() const { return m_dwForeColor; }
    void SetForeColor(DWORD color);
    LPCTSTR GetForeImage() const { return m_sForeImage; }
    void SetForeImage(LPCTSTR image);

    virtual const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool needInvalidate = true);
    int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    RECT GetPadding() const { return m_rcPadding; }
    void SetPadding(RECT padding);
    int GetFixedWidth() const { return m_cxyFixed.cx; }
    void SetFixedWidth(int cx);
    int GetFixedHeight() const { return m_cxyFixed.cy; }
    void SetFixedHeight(int cy);
    int GetMinWidth() const { return m_cxyMin.cx; }
    int GetMinHeight() const { return m_cxyMin.cy; }
    int GetMaxWidth() const { return m_cxyMax.cx; }
    int GetMaxHeight() const { return m_cxyMax.cy; }
    bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool isFloat = true);
    // The floating position inside the parent (pos="l,t,r,b").
    RECT GetFloatPos() const { return m_rcFloat; }
    // The size a layout gives the control: its fixed size, 0 for "what is left".
    virtual SIZE EstimateSize(SIZE available);

    void SetToolTip(LPCTSTR text);
    CDuiString GetToolTip() const { return m_sToolTip; }
    void SetUserData(LPCTSTR text) { m_sUserData = text; }
    CDuiString GetUserData() const { return m_sUserData; }
    UINT_PTR GetTag() const { return m_pTag; }
    void SetTag(UINT_PTR tag) { m_pTag = tag; }

    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    virtual void SetVisible(bool visible = true);
    // Visibility given by the parent (a tab layout hides its other pages).
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enable = true);
    bool IsMouseEnabled() const { return m_bMouseEnabled; }
    void SetMouseEnabled(bool enable = true) { m_bMouseEnabled = enable; }
    virtual bool IsFocused() const;
    virtual void SetFocus();
    bool IsHot() const { return m_bHot; }
    bool IsPushed() const { return m_bPushed; }

    // This control or the first descendant with exactly this name.
    virtual CControlUI* FindControl(LPCTSTR name);

    void Invalidate();
    void NeedUpdate();
    void NeedParentUpdate();

    // Called once the control is in a window's tree.
    virtual void DoInit() {}
    virtual void DoEvent(TEventUI& event);
    virtual void SetAttribute(LPCTSTR name, LPCTSTR value);
    CControlUI* ApplyAttributeList(LPCTSTR list);

    // The Qt side. GetWidget is null until the control is in a window.
    QWidget* GetWidget() const;
    // Where the widgets of children live, and that place's position.
    virtual QWidget* GetChildHost() const { return GetWidget(); }
    virtual POINT GetChildOrigin() const;
    virtual void Paint(QPainter& painter);
    // Whether a press on it may move the window (inside the caption).
    virtual bool IsPassive() const { return true; }
    // Expires when the control is deleted (for work queued for later).
    std::weak_ptr<char> GetLifetime() const { return m_life; }

protected:
    virtual ControlWidget* CreateWidget(QWidget* parent);
    // Called after the widget exists and whenever its geometry changed.
    virtual void OnWidgetGeometry() {}
    void PlaceWidget();
    void UpdateWidgetVisibility();
    void DestroyWidget();
    QFont FontById(int id) const;

    virtual void PaintBkColor(QPainter& painter);
    virtual void PaintBkImage(QPainter& painter);
    virtual void PaintStatusImage(QPainter& painter);
    virtual void PaintText(QPainter& painter);
    virtual void PaintBorder(QPainter& painter);
    bool DrawImage(QPainter& painter, const CDuiString& image);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName;
    CDuiString m_sText;
    CDuiString m_sToolTip;
    CDuiString m_sUserData;
    UINT_PTR m_pTag = 0;
    RECT m_rcItem;
    RECT m_rcPadding;
    RECT m_rcFloat;
    SIZE m_cxyFixed;
    SIZE m_cxyMin;
    SIZE m_cxyMax{9999, 9999};
    SIZE m_cxyBorderRound;
    bool m_bFloat = false;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    // While true the widget stays hidden (a container making its children's).
    bool m_bHoldWidget = false;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bHot = false;
    bool m_bPushed = false;
    bool m_bHandCursor = false;
    DWORD m_dwBkColor = 0;
    DWORD m_dwBkColor2 = 0;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    DWORD m_dwForeColor = 0;
    int m_nBorderSize = 0;
    CDuiString m_sBkImage;
    CDuiString m_sForeImage;

private:
    friend class ControlWidget;
    ControlWidget* m_widget = nullptr;
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

}  // namespace DuiLib
