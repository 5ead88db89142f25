/*
 * Keeps one window's control tree and carries notifications, layout passes and deletions between
 * the controls and their window. Work that must wait for the current event to end is queued on the
 * host widget, and each queued call holds a weak reference to the life token in Private, so it
 * does nothing once the manager is gone. Init has to supply the host before layout or queuing can
 * work; AttachDialog then takes the tree and lays it out. Window messages run through the filter
 * lists, where the first filter to handle one ends the pass.
 */
#include "duilib/core/paintmanager.h"

#include <QFont>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "duilib/controls/buttonui.h"
#include "duilib/controls/containerui.h"
#include "duilib/core/messageloop.h"
#include "duilib/core/resourcemanager.h"
#include "duilib/core/winapi.h"
#include "win/module.h"

namespace DuiLib {

namespace {

HINSTANCE g_instance = nullptr;
int g_resourceType = UILIB_FILE;

// Built on first use, so the path exists even when a static initializer in another file asks for
// it.
CDuiString& ResourcePath() {
    static CDuiString path;
    return path;
}

// Visits every control of the tree in order, list headers included.
template <typename F>
void Walk(CControlUI* control, F&& visit) {
    if (!control) return;
    visit(control);
    // A container is visited before its items, and the items in index order. The search by point
    // depends on this order.
    if (auto* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i) Walk(container->GetItemAt(i), visit);
}

template <typename T>
bool AddOnce(std::vector<T*>& list, T* item) {
    // Null and items already listed are refused, so one pass never calls the same item twice.
    if (!item || std::find(list.begin(), list.end(), item) != list.end()) return false;
    list.push_back(item);
    return true;
}

template <typename T>
bool RemoveFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Offers the message to each filter in turn; true when one handled it.
bool RunFilters(const std::vector<IMessageFilterUI*>& filters, UINT msg, WPARAM wParam, LPARAM lParam,
                LRESULT& result) {
    // The loop runs over a copy, because a handler may add or remove filters and so invalidate the
    // iterators of the real list. Such a change counts from the next message on.
    for (IMessageFilterUI* f : std::vector<IMessageFilterUI*>(filters)) {
        bool handled = false;
        LRESULT r = f->MessageHandler(msg, wParam, lParam, handled);
        if (handled) {
            result = r;
            return true;
        }
    }
    return false;
}

}  // namespace

struct CPaintManagerUI::Private {
    std::vector<INotifyUI*> notifiers;
    std::vector<IMessageFilterUI*> preFilters;
    std::vector<IMessageFilterUI*> filters;
    // Controls taken out of the tree; they belong to the manager until they are deleted.
    std::vector<CControlUI*> cleanup;
    // True while a layout call is queued, so that many requests lead to one pass.
    bool layoutPending = false;
    bool cleanupPending = false;
    // Only its reference count matters. Queued calls and the notify loop keep weak references to
    // it, and these expire when Private is destroyed with the manager.
    std::shared_ptr<char> life = std::make_shared<char>();
};

CPaintManagerUI::CPaintManagerUI() : d(std::make_unique<Private>()) {}

CPaintManagerUI::~CPaintManagerUI() {
    // The queued cleanup finds the life token expired and does nothing, so controls still waiting
    // must be deleted here.
    for (CControlUI* c : d->cleanup) delete c;
    // The tree goes while all members are still alive. Left to member destruction, m_tables,
    // declared after m_root, would be gone before the controls.
    m_root.reset();
}

void CPaintManagerUI::SetInstance(HINSTANCE instance) { g_instance = instance; }

HINSTANCE CPaintManagerUI::GetInstance() { return g_instance; }

CDuiString CPaintManagerUI::GetInstancePath() {
    std::wstring exe = win::GetModuleFileName();
    size_t slash = exe.rfind(L'/');
    // The slash is kept: "/opt/app/run" gives "/opt/app/". A name without a slash gives "./".
    return CDuiString(slash == std::wstring::npos ? std::wstring(L"./") : exe.substr(0, slash + 1));
}

void CPaintManagerUI::SetResourcePath(LPCTSTR path) { ResourcePath() = path ? path : L""; }

const CDuiString& CPaintManagerUI::GetResourcePath() { return ResourcePath(); }

void CPaintManagerUI::SetResourceType(int type) { g_resourceType = type; }

int CPaintManagerUI::GetResourceType() { return g_resourceType; }

void CPaintManagerUI::MessageLoop() { loop::Run(); }

void CPaintManagerUI::Init(HWND hWnd, QWidget* host, LPCTSTR) {
    m_hWnd = hWnd;
    m_host = host;
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (!root) return false;
    // The manager owns the tree from here on. An earlier tree is deleted at this point, so
    // pointers into it must not be used afterwards.
    m_root.reset(root);
    root->SetManager(this, nullptr, true);
    UpdateLayout();
    return true;
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR name) const {
    if (!m_root || !name) return nullptr;
    return m_root->FindControl(name);
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    CControlUI* found = nullptr;
    Walk(m_root.get(), [&](CControlUI* c) {
        // Each hit replaces the one before, so the last visited wins. With a label at index 0 and
        // a button at index 2 of one panel, all under the point, the order is panel, label,
        // button, and the button is returned.
        if (c->IsVisible() && PtInRect(&c->GetPos(), pt)) found = c;
    });
    return found;
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, LPCTSTR name) const {
    if (!parent) return nullptr;
    return parent->FindControl(name);
}

void CPaintManagerUI::SendNotify(CControlUI* control, LPCTSTR type, WPARAM wParam, LPARAM lParam, bool async,
                                 bool enableRepeat) {
    TNotifyUI msg;
    msg.pSender = control;
    msg.sType = type;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async, enableRepeat);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async, bool) {
    // Without a host there is no event queue to post to, so even an async notification is
    // delivered at once.
    if (async && m_host) {
        std::weak_ptr<char> managerLife = d->life;
        std::weak_ptr<char> senderLife = msg.pSender ? msg.pSender->GetLifetime() : std::weak_ptr<char>();
        const bool hasSender = msg.pSender != nullptr;
        TNotifyUI copy = msg;
        QMetaObject::invokeMethod(
            m_host,
            [this, copy, managerLife, senderLife, hasSender]() mutable {
                // The sender may be deleted before the queue gets here. A null sender has an empty
                // weak reference, which also reads as expired, so hasSender is needed to tell the
                // two cases apart.
                if (managerLife.expired() || (hasSender && senderLife.expired())) return;
                SendNotify(copy, false);
            },
            Qt::QueuedConnection);
        return;
    }
    // A copy of the list: a notifier may remove itself.
    std::weak_ptr<char> life = d->life;
    std::vector<INotifyUI*> notifiers = d->notifiers;
    for (INotifyUI* n : notifiers) {
        // A handler may close the window and delete this manager. The list and the token are
        // locals, so the loop can stop without touching a member.
        if (life.expired()) return;
        n->Notify(msg);
    }
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) { return AddOnce(d->notifiers, notifier); }

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) { return RemoveFrom(d->notifiers, notifier); }

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) { return AddOnce(d->preFilters, filter); }

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) { return RemoveFrom(d->preFilters, filter); }

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) { return AddOnce(d->filters, filter); }

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) { return RemoveFrom(d->filters, filter); }

void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_szInit = SIZE{cx, cy};
    // The size is stored in any case, but zero or negative values leave the host as it is.
    if (m_host && cx > 0 && cy > 0) m_host->resize(cx, cy);
}

void CPaintManagerUI::SetMinInfo(int cx, int cy) {
    m_szMin = SIZE{cx, cy};
    // For a host inside another widget the value is only stored.
    if (m_host && m_host->isWindow()) m_host->setMinimumSize(cx, cy);
}

QFont CPaintManagerUI::GetFont(int id) const {
    const auto& shared = CResourceManager::GetInstance()->Shared();
    // The window's own fonts come before the shared ones, so a skin can replace a shared font
    // under the same id.
    auto pick = [&](int key) -> const skin::FontInfo* {
        auto it = m_tables.fonts.find(key);
        if (it != m_tables.fonts.end()) return &it->second;
        auto jt = shared.fonts.find(key);
        return jt != shared.fonts.end() ? &jt->second : nullptr;
    };
    const skin::FontInfo* info = id >= 0 ? pick(id) : nullptr;
    // A negative or unknown id falls back to the default font, looked up in both tables again. If
    // id 7 is in neither table and the window's default is 2, font 2 is used. The built-in font
    // comes last, so the caller gets a font in every case.
    if (!info) info = pick(m_tables.defaultFont >= 0 ? m_tables.defaultFont : shared.defaultFont);
    return skin::ToQFont(info ? *info : skin::DefaultFont());
}

LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR className) const {
    // Keys are in lower case, as AddDefaultAttributeList stores them, so "Button" and "button"
    // find the same entry. The returned pointer refers into the table and ends when that entry is
    // replaced or the table is cleared.
    std::wstring key = skin::Lower(className ? className : L"");
    auto it = m_tables.defaults.find(key);
    if (it != m_tables.defaults.end()) return it->second.c_str();
    const auto& shared = CResourceManager::GetInstance()->Shared();
    auto jt = shared.defaults.find(key);
    return jt != shared.defaults.end() ? jt->second.c_str() : nullptr;
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR className, LPCTSTR list) {
    m_tables.defaults[skin::Lower(className ? className : L"")] = list ? list : L"";
}

void CPaintManagerUI::NeedUpdate() {
    if (d->layoutPending || !m_host) return;
    d->layoutPending = true;
    std::weak_ptr<char> life = d->life;
    QMetaObject::invokeMethod(
        m_host,
        [this, life] {
            if (life.expired()) return;
            UpdateLayout();
        },
        Qt::QueuedConnection);
}

void CPaintManagerUI::UpdateLayout() {
    // Cleared before the layout runs, so a NeedUpdate made from within SetPos queues a further
    // pass instead of being dropped.
    d->layoutPending = false;
    if (!m_root || !m_host) return;
    RECT rc{0, 0, m_host->width(), m_host->height()};
    m_root->SetPos(rc, true);
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
    if (!control) return;
    // The control lives on until the queued call, so it is hidden right away.
    control->SetInternVisible(false);
    d->cleanup.push_back(control);
    // Later controls join the batch that is already queued. Without a host they wait for the
    // destructor.
    if (d->cleanupPending || !m_host) return;
    d->cleanupPending = true;
    std::weak_ptr<char> life = d->life;
    QMetaObject::invokeMethod(
        m_host,
        [this, life] {
            if (life.expired()) return;
            d->cleanupPending = false;
            std::vector<CControlUI*> doomed;
            // The list is emptied and the flag cleared before anything is deleted. A destructor
            // that hands over further controls then starts a new batch and does not change the
            // vector being looped over.
            doomed.swap(d->cleanup);
            for (CControlUI* c : doomed) delete c;
        },
        Qt::QueuedConnection);
}

std::vector<COptionUI*> CPaintManagerUI::GetOptionGroup(const CDuiString& group) const {
    std::vector<COptionUI*> out;
    Walk(m_root.get(), [&](CControlUI* c) {
        auto* option = dynamic_cast<COptionUI*>(c);
        if (option && option->GetGroup() == group) out.push_back(option);
    });
    return out;
}

void CPaintManagerUI::ForwardMouseMessage(UINT msg, POINT pt) {
    if (m_hWnd) win::SendMessageW(m_hWnd, msg, msg == WM_MOUSEMOVE ? 0 : 1, MAKELPARAM(pt.x, pt.y));
}

bool CPaintManagerUI::StartFrameDrag(POINT pt, CControlUI* control, bool doubleClick) {
    // System moves and resizes start from the native window handle, which a host has only after
    // its window was created.
    if (!m_host || !m_host->isWindow() || !m_host->windowHandle()) return false;
    const DWORD style = static_cast<DWORD>(win::GetWindowLongW(m_hWnd, GWL_STYLE));
    const int w = m_host->width();
    const int h = m_host->height();
    if (style & WS_THICKFRAME && !m_host->isMaximized()) {
        Qt::Edges edges;
        // The size box holds four margin widths, not a rectangle. With a width of 400 and a right
        // margin of 4, x from 396 up is the right edge. Two edges together make a corner.
        if (pt.x < m_rcSizeBox.left) edges |= Qt::LeftEdge;
        if (pt.x >= w - m_rcSizeBox.right) edges |= Qt::RightEdge;
        if (pt.y < m_rcSizeBox.top) edges |= Qt::TopEdge;
        if (pt.y >= h - m_rcSizeBox.bottom) edges |= Qt::BottomEdge;
        if (edges && !doubleClick) return m_host->windowHandle()->startSystemResize(edges);
    }
    RECT caption = m_rcCaption;
    // The caption's right value is an inset from the right side. Caption 0, 0, 90, 30 on a window
    // 400 wide covers x 0 to 309 and y 0 to 29.
    RECT rc{caption.left, caption.top, w - caption.right, caption.bottom};
    // A control that is not passive, lying in the caption, keeps its own press instead of moving
    // the window.
    if (!PtInRect(&rc, pt) || (control && !control->IsPassive())) return false;
    if (doubleClick) {
        if (style & WS_MAXIMIZEBOX) win::ShowWindow(m_hWnd, m_host->isMaximized() ? SW_RESTORE : SW_SHOWMAXIMIZED);
        // The double click counts as taken even when the style has no maximize box.
        return true;
    }
    return m_host->windowHandle()->startSystemMove();
}

bool CPaintManagerUI::PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return RunFilters(d->preFilters, msg, wParam, lParam, result);
}

bool CPaintManagerUI::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // A filter that handles WM_SIZE also keeps the layout below from running.
    if (RunFilters(d->filters, msg, wParam, lParam, result)) return true;
    if (msg == WM_SIZE) UpdateLayout();
    return false;
}

}  // namespace DuiLib
