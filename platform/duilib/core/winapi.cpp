/*
 * Carries out Windows-style window calls on Qt widgets. A handle is looked up anew in each call
 * that uses it, so none of them keeps a widget pointer. Visibility, geometry and stacking act on
 * the host widget, while styles, messages, timers and destruction go to the CWindowWnd that owns
 * the handle.
 */
#include "duilib/core/winapi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "duilib/core/messageloop.h"
#include "duilib/core/windowwnd.h"

namespace win {

namespace {

using DuiLib::CWindowWnd;

// Null both for an unknown handle and for a window that has no host, so callers need one test for
// the two cases.
QWidget* Host(HWND hwnd) {
    CWindowWnd* w = CWindowWnd::FromHWND(hwnd);
    return w ? w->GetHostWidget() : nullptr;
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int cmd) {
    QWidget* host = Host(hwnd);
    if (!host) return FALSE;
    // Read before the switch, because the result is the earlier visibility and not success:
    // showing a hidden window returns FALSE.
    const BOOL wasVisible = host->isVisible();
    switch (cmd) {
    case SW_HIDE: host->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: host->showMinimized(); break;
    case SW_SHOWMAXIMIZED: host->showMaximized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: host->showNormal(); break;
    // SW_SHOW, SW_SHOWNOACTIVATE and unknown commands all end here.
    default: host->show(); break;
    }
    return wasVisible;
}

BOOL IsZoomed(HWND hwnd) {
    QWidget* host = Host(hwnd);
    return host && host->isMaximized();
}

BOOL IsIconic(HWND hwnd) {
    QWidget* host = Host(hwnd);
    return host && host->isMinimized();
}

BOOL IsWindowVisible(HWND hwnd) {
    QWidget* host = Host(hwnd);
    return host && host->isVisible();
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    QWidget* host = Host(hwnd);
    if (!host) return FALSE;
    // The result tells whether the window was disabled before, so enabling an enabled window
    // returns FALSE although the call worked.
    const BOOL wasDisabled = !host->isEnabled();
    host->setEnabled(enable);
    return wasDisabled;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    QWidget* host = Host(hwnd);
    if (!host || !rect) return FALSE;
    // A child's own geometry is relative to its parent, so its corner is mapped to the screen. The
    // far sides are computed from the size because QRect::right() is one less: left 100 and width
    // 50 must give 150, not 149.
    QRect r = host->isWindow() ? host->frameGeometry() : QRect(host->mapToGlobal(QPoint(0, 0)), host->size());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    QWidget* host = Host(hwnd);
    if (!host || !rect) return FALSE;
    *rect = RECT{0, 0, host->width(), host->height()};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    QWidget* host = Host(hwnd);
    if (!host) return FALSE;
    host->setGeometry(x, y, cx, cy);
    if (repaint) host->update();
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    QWidget* host = Host(hwnd);
    if (!host) return FALSE;
    // The SWP_NO flags switch steps off, so flags of 0 move, resize and raise the window. The
    // insert-after handle is not read; the order changes only by raising.
    if (!(flags & SWP_NOMOVE)) host->move(x, y);
    if (!(flags & SWP_NOSIZE)) host->resize(cx, cy);
    if (!(flags & SWP_NOZORDER)) host->raise();
    if (flags & SWP_SHOWWINDOW) host->show();
    return TRUE;
}

LONG GetWindowLongW(HWND hwnd, int index) {
    CWindowWnd* w = CWindowWnd::FromHWND(hwnd);
    // An index other than GWL_STYLE reads as 0.
    return w && index == GWL_STYLE ? w->GetWindowStyle() : 0;
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    CWindowWnd* w = CWindowWnd::FromHWND(hwnd);
    // 0 is also the result when the earlier style was 0, so it does not prove a failure.
    if (!w || index != GWL_STYLE) return 0;
    LONG old = w->GetWindowStyle();
    w->SetWindowStyle(value);
    return old;
}

BOOL BringWindowToTop(HWND hwnd) {
    QWidget* host = Host(hwnd);
    if (!host) return FALSE;
    host->raise();
    return TRUE;
}

BOOL SetForegroundWindow(HWND hwnd) {
    QWidget* host = Host(hwnd);
    if (!host) return FALSE;
    host->raise();
    host->activateWindow();
    return TRUE;
}

BOOL DestroyWindow(HWND hwnd) {
    CWindowWnd* w = CWindowWnd::FromHWND(hwnd);
    if (!w) return FALSE;
    w->DestroyNow();
    return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* w = CWindowWnd::FromHWND(hwnd);
    return w ? w->SendMessage(msg, wParam, lParam) : 0;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void*) {
    CWindowWnd* w = CWindowWnd::FromHWND(hwnd);
    // 0 means that no window was found to run the timer.
    return w ? w->StartTimer(id, elapse) : 0;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    CWindowWnd* w = CWindowWnd::FromHWND(hwnd);
    return w && w->StopTimer(id);
}

HWND SetCapture(HWND) { return nullptr; }

BOOL ReleaseCapture() { return TRUE; }

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (QWidget* host = Host(hwnd)) host->setAcceptDrops(accept);
}

void PostQuitMessage(int exitCode) { DuiLib::loop::RequestQuit(exitCode); }

int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen each size is 0, which callers that centre a window must allow for.
    if (!screen) return 0;
    if (index == SM_CXSCREEN) return screen->geometry().width();
    if (index == SM_CYSCREEN) return screen->geometry().height();
    return 0;
}

}  // namespace win
