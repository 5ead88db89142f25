// One per window: the control tree of its skin, the skin's window settings
// (size, caption area, size box), its fonts and default attributes, and the
// notifications that controls send to the window.
//
// The static part holds what the whole program shares: the instance folder,
// the resource folder and the message loop.
#pragma once

#include <memory>
#include <vector>

#include "duilib/core/uidefs.h"
#include "duilib/skin/skinelements.h"

class QWidget;
class QFont;

namespace DuiLib {

class COptionUI;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // The program's module handle; nothing reads it on this platform.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    // The running program's folder, ending with "/".
    static CDuiString GetInstancePath();
    static void SetResourcePath(LPCTSTR path);
    static const CDuiString& GetResourcePath();
    // 1 (UILIB_FILE): skins are read from files, the only kind here.
    static void SetResourceType(int type);
    static int GetResourceType();
    // Runs until PostQuitMessage; modal windows run nested loops inside.
    static void MessageLoop();

    void Init(HWND hWnd, QWidget* host, LPCTSTR name = nullptr);
    HWND GetPaintWindow() const { return m_hWnd; }
    QWidget* GetHostWidget() const { return m_host; }
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_root.get(); }
    // The first control with exactly this name, null when the skin has none.
    CControlUI* FindControl(LPCTSTR name) const;
    // The topmost visible control under a client point.
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, LPCTSTR name) const;

    // Tells every notifier (the window) now, or after the current event
    // when async.
    void SendNotify(CControlUI* control, LPCTSTR type, WPARAM wParam = 0, LPARAM lParam = 0, bool async = false,
                    bool enableRepeat = true);
    void SendNotify(TNotifyUI& msg, bool async = false, bool enableRepeat = true);
    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    bool AddPreMessageFilter(IMessageFilterUI* filter);
    bool RemovePreMessageFilter(IMessageFilterUI* filter);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);

    // The skin's window settings.
    SIZE GetInitSize() const { return m_szInit; }
    void SetInitSize(int cx, int cy);
    RECT GetCaptionRect() const { return m_rcCaption; }
    void SetCaptionRect(RECT rc) { m_rcCaption = rc; }
    RECT GetSizeBox() const { return m_rcSizeBox; }
    void SetSizeBox(RECT rc) { m_rcSizeBox = rc; }
    SIZE GetMinInfo() const { return m_szMin; }
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const { return m_szMax; }
    void SetMaxInfo(int cx, int cy) { m_szMax = SIZE{cx, cy}; }
    DWORD GetDefaultTextColor() const { return m_dwDefaultTextColor; }
    void SetDefaultTextColor(DWORD color) { m_dwDefaultTextColor = color; }
    // The control that stands for the window's close or cancel button: a
    // close by the desktop (title bar, Alt+F4) or Esc in a modal window
    // acts as a click on it.
    CDuiString GetCloseControlName() const { return m_sCloseControl; }
    void SetCloseControlName(LPCTSTR name) { m_sCloseControl = name ? name : L""; }

    skin::SkinTables& Tables() { return m_tables; }
    QFont GetFont(int id) const;
    // The attribute list for a skin class (its tag), from the window's skin
    // or else from res.xml; null when neither has one.
    LPCTSTR GetDefaultAttributeList(LPCTSTR className) const;
    void AddDefaultAttributeList(LPCTSTR className, LPCTSTR list);

    // Layout is redone on the next turn of the event loop.
    void NeedUpdate();
    // Lays the tree out now on the client area.
    void UpdateLayout();
    // Deletes a removed control after the current event.
    void AddDelayedCleanup(CControlUI* control);
    std::vector<COptionUI*> GetOptionGroup(const CDuiString& group) const;

    // From the control widgets: the mouse as window messages, and the
    // caption and size box of a frameless window.
    void ForwardMouseMessage(UINT msg, POINT pt);
    bool StartFrameDrag(POINT pt, CControlUI* control, bool doubleClick);
    // The paint manager's own share of a window message.
    bool MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    struct Private;
    std::unique_ptr<Private> d;
    HWND m_hWnd = nullptr;
    QWidget* m_host = nullptr;
    std::unique_ptr<CControlUI> m_root;
    skin::SkinTables m_tables;
    SIZE m_szInit;
    SIZE m_szMin;
    SIZE m_szMax;
    RECT m_rcCaption;
    RECT m_rcSizeBox;
    DWORD m_dwDefaultTextColor = 0xFF333333;
    CDuiString m_sCloseControl;
};

}  // namespace DuiLib
