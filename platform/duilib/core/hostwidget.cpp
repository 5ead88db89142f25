/*
 * Translates Qt events on a window's widget into window messages sent to its CWindowWnd. The owner
 * is a plain pointer that Detach clears, so handlers test it before use and a detached widget goes
 * quiet. A close request from the desktop is refused and passed to the owner, unless CloseForGood
 * ran first.
 */
#include "duilib/core/hostwidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include "duilib/core/windowwnd.h"
#include "duilib/core/winapi.h"
#include "win/dropfiles.h"
#include "win/text.h"

namespace DuiLib {

namespace {

// The name's own bytes: a file name need not be UTF-8 (a file manager
// sends such a byte as "%FF"), and QUrl::toLocalFile would make U+FFFD of
// it, the name of another file. The wide form keeps every byte.
std::wstring LocalPath(const QUrl& url) {
    // A URL with a host names a network share, and Qt builds that path.
    if (!url.host().isEmpty()) return url.toLocalFile().toStdWString();
    // The fully encoded path is pure ASCII, so toLatin1 loses nothing; decoding then turns "%FF"
    // back into the single byte 0xFF.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return win::FromUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::vector<std::wstring> LocalFiles(const QMimeData* mime) {
    std::vector<std::wstring> files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) files.push_back(LocalPath(url));
    return files;
}

// Letters and digits need no mapping: Qt::Key_A and the virtual key for A are both 0x41. Both
// Enter keys become VK_RETURN.
WPARAM VirtualKey(int key) {
    switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    default: return static_cast<WPARAM>(key);
    }
}

}  // namespace

HostWidget::HostWidget(CWindowWnd* owner, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_owner(owner) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without tracking, Qt reports moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

void HostWidget::CloseForGood() {
    // Set before any later close event, which is then accepted without asking the owner again.
    m_closing = true;
    hide();
}

void HostWidget::closeEvent(QCloseEvent* event) {
    if (m_closing || !m_owner) {
        event->accept();
        return;
    }
    // The desktop asks: the window decides.
    event->ignore();
    m_owner->OnSystemClose();
}

void HostWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_owner) m_owner->SendMessage(WM_SIZE, 0, MAKELPARAM(width(), height()));
}

void HostWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Window activation stands for focus here; child widgets are left out because they are not
    // windows of their own.
    if (m_owner && event->type() == QEvent::ActivationChange && isWindow())
        m_owner->SendMessage(isActiveWindow() ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
}

// The base class is not called, so the key stays accepted and does not travel on to a parent
// widget.
void HostWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_owner) return;
    m_owner->SendMessage(WM_KEYDOWN, VirtualKey(event->key()), 0);
}

void HostWidget::mousePressEvent(QMouseEvent* event) {
    if (m_owner && event->button() == Qt::LeftButton)
        m_owner->SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(event->position().x(), event->position().y()));
}

void HostWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_owner && event->button() == Qt::LeftButton)
        m_owner->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(event->position().x(), event->position().y()));
}

void HostWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_owner) m_owner->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(event->position().x(), event->position().y()));
}

// Accepting here is what lets Qt deliver the later moves and the drop. Drags without a local file
// are not accepted.
void HostWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptDrops() && !LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void HostWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptDrops() && !LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void HostWidget::dropEvent(QDropEvent* event) {
    std::vector<std::wstring> files = LocalFiles(event->mimeData());
    if (!m_owner || files.empty()) return;
    event->acceptProposedAction();
    HDROP drop = win::CreateDrop(std::move(files));
    // The message is handled before SendMessage returns, so the handle is good during the handler;
    // it must not be kept for later, as it is finished right after.
    m_owner->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    // A window that did not finish the drop does not leak it.
    win::DragFinish(drop);
}

}  // namespace DuiLib
