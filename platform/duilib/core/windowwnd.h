// A window: a handle (HWND) that window messages reach, over a Qt widget.
//
// Create runs WM_CREATE at once (a WindowImplBase loads its skin and calls
// InitWindow there). Close(code) asks the window to close after the
// current event: WM_CLOSE with the code, then, unless the window keeps
// itself open, WM_DESTROY, and last OnFinalMessage, after which the
// toolkit never touches the object again (a window may delete itself
// there). ShowModal returns the code of the close that ended it.
//
// A close the window did not ask for (the desktop's close button, Alt+F4,
// Esc in a modal window) acts as a click on the skin's close control (the
// Window attribute "closebutton"), so the window answers with its own
// cancel code; a window without one closes with IDCANCEL.
#pragma once

#include <memory>

#include "duilib/core/uidefs.h"
#include "win/message.h"

class QWidget;

namespace DuiLib {

class CWindowWnd : public win::MessageTarget {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }  // NOLINT(google-explicit-constructor)

    // No parent or a parent window's handle; style bits as WS_*. The size
    // comes from the skin unless given. Null when the window cannot be made
    // (its skin is missing or broken).
    HWND Create(HWND parent, LPCTSTR name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, void* menu = nullptr);
    HWND Create(HWND parent, LPCTSTR name, DWORD style, DWORD exStyle, const RECT& rc, void* menu = nullptr);
    HWND CreateDuiWindow(HWND parent, LPCTSTR name, DWORD style = 0, DWORD exStyle = 0);

    void ShowWindow(bool show = true, bool takeFocus = true);
    UINT ShowModal();
    void Close(UINT ret = IDOK);
    // Over the parent window, or the screen for a window without one.
    void CenterWindow();
    // Icon resources 131 and 132 are the program's icon.
    void SetIcon(UINT res);
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void ResizeClient(int cx = -1, int cy = -1);

    // The Qt side, for tests and the toolkit. Null before Create.
    QWidget* GetHostWidget() const;
    static CWindowWnd* FromHWND(HWND hwnd);
    LONG GetWindowStyle() const;
    void SetWindowStyle(LONG style);
    UINT_PTR StartTimer(UINT_PTR id, UINT elapse);
    bool StopTimer(UINT_PTR id);
    // Whether a modal loop runs for this window.
    bool IsModal() const;
    // A close that the window did not ask for (see above).
    virtual void OnSystemClose();
    // Tears the window down now: first the windows it owns (those made over
    // it), then WM_DESTROY, then OnFinalMessage.
    void DestroyNow();

protected:
    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual LPCTSTR GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    // The default handling of a message (DefWindowProc): WM_CLOSE destroys
    // the window, system commands minimise, maximise, restore or close.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hwnd);

    void OnPostedMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    HWND m_hWnd = nullptr;

private:
    void DestroyOwnedWindows();

    friend class HostWidget;
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace DuiLib
