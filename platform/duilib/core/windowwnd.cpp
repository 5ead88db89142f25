/*
 * Ties a window handle to a Qt host widget and runs the window's life from Create to
 * OnFinalMessage. Create registers the handle and sends WM_CREATE; sent messages, posted messages
 * and timer ticks then all arrive in the virtual HandleMessage. Close queues WM_CLOSE, whose
 * default handling stores the code and calls DestroyNow, which tears down owned windows, sends
 * WM_DESTROY, drops the handle and ends a modal loop. OnFinalMessage may delete the object, so
 * nothing after that call may use it. Code that runs later therefore holds the handle, not the
 * object.
 */
#include "duilib/core/windowwnd.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <map>
#include <unordered_map>
#include <vector>

#include "duilib/core/hostwidget.h"
#include "duilib/core/messageloop.h"
#include "duilib/core/modalobserver.h"
#include "duilib/core/resourcemanager.h"
#include "duilib/core/winapi.h"

namespace DuiLib {

namespace {

// Live windows by handle. The pointers do not own: Create adds an entry, and DestroyNow, the
// destructor or a failed Create removes it.
std::unordered_map<HWND, CWindowWnd*>& Windows() {
    static std::unordered_map<HWND, CWindowWnd*> windows;
    return windows;
}

// Lives on the stack of ShowModal, so the result can still be read after the window object is
// deleted. The code starts as IDCANCEL, which is what a window deleted without DestroyNow returns.
struct ModalState {
    QEventLoop* loop = nullptr;
    UINT code = IDCANCEL;
    bool done = false;
};

}  // namespace

struct CWindowWnd::Private {
    QPointer<HostWidget> host;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> timers;
    LONG style = 0;
    LONG exStyle = 0;
    UINT closeCode = IDCANCEL;
    ModalState* modal = nullptr;

    // Later, not now: the window may go away inside a timer's own tick.
    void StopTimers() {
        for (auto& [id, timer] : timers) {
            timer->stop();
            // Ownership is given up first; otherwise timers.clear() would delete the timer at
            // once.
            timer.release()->deleteLater();
        }
        timers.clear();
    }
};

CWindowWnd::CWindowWnd() : d(std::make_unique<Private>()) {}

CWindowWnd::~CWindowWnd() {
    DestroyOwnedWindows();
    d->timers.clear();
    // Still set only when the object is deleted without DestroyNow. Neither WM_DESTROY nor
    // OnFinalMessage is sent for this window then, since the derived part is already gone.
    if (m_hWnd) {
        Windows().erase(m_hWnd);
        win::DestroyWindowHandle(m_hWnd);
        m_hWnd = nullptr;
    }
    if (d->modal) {
        d->modal->done = true;
        if (d->modal->loop) d->modal->loop->quit();
    }
    // After DestroyNow the host may still be waiting for its deferred deletion. Deleting it here
    // is fine, as Qt drops the pending request, and the QPointer is null if the host has already
    // gone.
    if (d->host) {
        d->host->Detach();
        delete d->host.data();
    }
}

LPCTSTR CWindowWnd::GetSuperClassName() const { return nullptr; }

UINT CWindowWnd::GetClassStyle() const { return 0; }

CWindowWnd* CWindowWnd::FromHWND(HWND hwnd) {
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second;
}

QWidget* CWindowWnd::GetHostWidget() const { return d->host; }

LONG CWindowWnd::GetWindowStyle() const { return d->style; }

void CWindowWnd::SetWindowStyle(LONG style) { d->style = style; }

bool CWindowWnd::IsModal() const { return d->modal != nullptr; }

HWND CWindowWnd::Create(HWND parent, LPCTSTR name, DWORD style, DWORD exStyle, const RECT& rc, void* menu) {
    // Turns edges into a position and size: left 10, top 20, right 110, bottom 220 gives x 10, y
    // 20, width 100, height 200. An all-zero rectangle moves the window to 0,0 but keeps the
    // skin's size.
    return Create(parent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, menu);
}

HWND CWindowWnd::CreateDuiWindow(HWND parent, LPCTSTR name, DWORD style, DWORD exStyle) {
    return Create(parent, name, style, exStyle);
}

HWND CWindowWnd::Create(HWND parent, LPCTSTR name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        void*) {
    if (m_hWnd) return nullptr;
    loop::Install();
    CWindowWnd* parentWnd = FromHWND(parent);
    QWidget* parentHost = parentWnd ? parentWnd->GetHostWidget() : nullptr;
    // WS_CHILD counts only when the parent handle belongs to a known window with a host. Otherwise
    // the result is a frameless top-level window, owned by the parent's top-level window if there
    // is one.
    const bool child = (style & WS_CHILD) && parentHost;
    Qt::WindowFlags flags = Qt::Widget;
    if (!child) {
        if (parentHost) parentHost = parentHost->window();
        flags = (exStyle & WS_EX_TOOLWINDOW ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    }
    d->style = static_cast<LONG>(style);
    d->exStyle = static_cast<LONG>(exStyle);
    d->host = new HostWidget(this, parentHost, flags);
    if (!child) d->host->setWindowTitle(QString::fromStdWString(name ? name : L""));
    d->host->setAcceptDrops(exStyle & WS_EX_ACCEPTFILES);
    m_hWnd = win::CreateWindowHandle(this);
    // Registered before WM_CREATE, so code run by that message can already find the window by its
    // handle.
    Windows()[m_hWnd] = this;

    if (HandleMessage(WM_CREATE, 0, 0) == -1) {
        // Nothing of the window exists for its code yet: it is taken down
        // without WM_DESTROY, so no shut-down work runs on a window that
        // never was.
        d->StopTimers();
        Windows().erase(m_hWnd);
        win::DestroyWindowHandle(m_hWnd);
        m_hWnd = nullptr;
        d->host->Detach();
        delete d->host.data();
        return nullptr;
    }
    // Applied after WM_CREATE, so a size from the caller replaces the skin's. Both values must be
    // given and positive: width 800 with a default height changes nothing.
    if (cx != CW_USEDEFAULT && cy != CW_USEDEFAULT && cx > 0 && cy > 0) d->host->resize(cx, cy);
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) d->host->move(x, y);
    if (style & WS_VISIBLE) ShowWindow(true, !child);
    return m_hWnd;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (!d->host) return;
    if (!show) {
        d->host->hide();
        return;
    }
    d->host->show();
    // The offscreen platform (tests) has no stacking to change.
    if (takeFocus && d->host->isWindow() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        d->host->raise();
        d->host->activateWindow();
    } else if (takeFocus && d->host->isWindow()) {
        d->host->activateWindow();
    }
}

UINT CWindowWnd::ShowModal() {
    if (!m_hWnd || !d->host) return static_cast<UINT>(-1);
    ModalState state;
    QEventLoop loop;
    state.loop = &loop;
    d->modal = &state;
    QPointer<HostWidget> host = d->host;
    host->setWindowModality(Qt::ApplicationModal);
    ShowWindow(true, true);
    // Has to come before RunNested, which returns only when the loop ends.
    NotifyModalShown(host);
    loop::RunNested(loop);
    if (state.done) return state.code;  // the object may be gone by now
    // The program quits while the window is still open.
    d->modal = nullptr;
    if (host) host->setWindowModality(Qt::NonModal);
    return IDCANCEL;
}

void CWindowWnd::Close(UINT ret) {
    if (!m_hWnd || !d->host) return;
    HWND hwnd = m_hWnd;
    // Queued, so the caller finishes its event with the window intact. The host is the context
    // object: if it is deleted first, Qt drops the call.
    QMetaObject::invokeMethod(
        d->host.data(), [hwnd, ret] { win::SendMessageW(hwnd, WM_CLOSE, ret, 0); }, Qt::QueuedConnection);
}

// Unlike Close, this runs WM_CLOSE before returning, so the object may be gone afterwards.
void CWindowWnd::OnSystemClose() { SendMessage(WM_CLOSE, IDCANCEL, 0); }

void CWindowWnd::DestroyOwnedWindows() {
    if (!d->host) return;
    // Handles are collected first because DestroyNow erases from the map, which must not happen
    // while it is being walked.
    std::vector<HWND> owned;
    for (const auto& [hwnd, window] : Windows()) {
        if (window == this || !window->d->host) continue;
        for (QWidget* up = window->d->host->parentWidget(); up; up = up->parentWidget())
            if (up == d->host) {
                owned.push_back(hwnd);
                break;
            }
    }
    // One may take another with it (a dialog over a dialog).
    for (HWND hwnd : owned)
        if (CWindowWnd* window = FromHWND(hwnd)) window->DestroyNow();
}

void CWindowWnd::DestroyNow() {
    if (!m_hWnd) return;
    // As on Windows, the windows it owns go first: a dialog open over it
    // ends its modal loop instead of waiting for a window that is gone.
    DestroyOwnedWindows();
    // Kept for the steps below, since m_hWnd is cleared before OnFinalMessage is called.
    HWND hwnd = m_hWnd;
    HandleMessage(WM_DESTROY, 0, 0);
    d->StopTimers();
    Windows().erase(hwnd);
    win::DestroyWindowHandle(hwnd);
    m_hWnd = nullptr;
    if (d->host) {
        d->host->Detach();
        d->host->CloseForGood();
        d->host->deleteLater();
    }
    // The state is filled in before OnFinalMessage, while d still exists. A dialog taken down with
    // its owner gets no WM_CLOSE, so its code stays at the initial IDCANCEL unless an earlier
    // close set it.
    if (ModalState* modal = d->modal) {
        d->modal = nullptr;
        modal->code = d->closeCode;
        modal->done = true;
        modal->loop->quit();
    }
    OnFinalMessage(hwnd);  // may delete this
}

LRESULT CWindowWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_CLOSE:
        d->closeCode = static_cast<UINT>(wParam);
        DestroyNow();
        return 0;
    case WM_SYSCOMMAND:
        // Windows keeps the low four bits of a system command for itself, so they are masked off:
        // 0xF063 becomes 0xF060, which is SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: win::ShowWindow(m_hWnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: win::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: win::ShowWindow(m_hWnd, SW_RESTORE); break;
        case SC_CLOSE: OnSystemClose(); break;
        default: break;
        }
        return 0;
    default:
        return 0;
    }
}

void CWindowWnd::OnFinalMessage(HWND) {}

void CWindowWnd::OnPostedMessage(UINT msg, WPARAM wParam, LPARAM lParam) { HandleMessage(msg, wParam, lParam); }

void CWindowWnd::CenterWindow() {
    if (!d->host) return;
    QWidget* host = d->host;
    if (!host->isWindow()) return;
    QWidget* parent = host->parentWidget() ? host->parentWidget()->window() : nullptr;
    QRect area;
    if (parent && parent->isVisible() && !parent->isMinimized()) area = parent->frameGeometry();
    else if (QScreen* screen = host->screen() ? host->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty()) return;
    QRect frame = host->frameGeometry();
    QPoint topLeft = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    if (QScreen* screen = QGuiApplication::screenAt(area.center())) {
        QRect avail = screen->availableGeometry();
        // Keeps the frame on the screen that holds the area's centre. With a screen from 0 to 1919
        // and a frame 800 wide, x is held between 0 and 1119. For a frame 2000 wide the upper
        // bound would be -81, so std::max lifts it to 0, as std::clamp needs ordered bounds, and
        // the left edge stays visible.
        topLeft.setX(std::clamp(topLeft.x(), avail.left(), std::max(avail.left(), avail.right() - frame.width())));
        topLeft.setY(std::clamp(topLeft.y(), avail.top(), std::max(avail.top(), avail.bottom() - frame.height())));
    }
    host->move(topLeft);
}

// The resource number is not used: every call loads the same logo image.
void CWindowWnd::SetIcon(UINT) {
    if (!d->host) return;
    QIcon icon(QString::fromStdWString(CResourceManager::GetInstance()->ResolvePath(L"img/logo.png")));
    if (!icon.isNull()) d->host->setWindowIcon(icon);
}

LRESULT CWindowWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return HandleMessage(msg, wParam, lParam); }

BOOL CWindowWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return win::PostMessageW(m_hWnd, msg, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    if (!d->host) return;
    // A negative value keeps that dimension: 640 and -1 on an 800 by 600 window gives 640 by 600.
    d->host->resize(cx < 0 ? d->host->width() : cx, cy < 0 ? d->host->height() : cy);
}

UINT_PTR CWindowWnd::StartTimer(UINT_PTR id, UINT elapse) {
    if (!m_hWnd || !d->host) return 0;
    // Starting an id that already runs reuses its timer with the new interval, so the tick is
    // connected only once.
    auto& timer = d->timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        HWND hwnd = m_hWnd;
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(),
                         [hwnd, id] { win::SendMessageW(hwnd, WM_TIMER, id, 0); });
    }
    timer->start(static_cast<int>(std::max<UINT>(elapse, 1)));
    return id ? id : 1;
}

bool CWindowWnd::StopTimer(UINT_PTR id) {
    auto it = d->timers.find(id);
    if (it == d->timers.end()) return false;
    // Not deleted here: KillTimer may be called from the timer's own tick.
    it->second->stop();
    it->second.release()->deleteLater();
    d->timers.erase(it);
    return true;
}

}  // namespace DuiLib
