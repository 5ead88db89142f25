/*
 * Turns the Qt events of one widget into TEventUI events for the control behind it, and lets that
 * control paint the surface. A left press is offered to the window frame first, then to the window
 * as a mouse message, and last to the control. Handlers may destroy the control or this widget, so
 * Deliver and ForwardToWindow return whether both are still there, and callers must stop on false.
 */
#include "duilib/controls/controlwidget.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include "duilib/controls/controlui.h"
#include "duilib/core/paintmanager.h"

namespace DuiLib {

ControlWidget::ControlWidget(CControlUI* control, QWidget* parent) : QWidget(parent), m_control(control) {
    // Without tracking Qt reports moves only while a button is held.
    setMouseTracking(true);
}

ControlWidget::~ControlWidget() {
    // Deleted with its window before the control: the control forgets it.
    if (m_control) m_control->m_widget = nullptr;
}

POINT ControlWidget::WindowPoint(const QPointF& local) const {
    QPoint p = local.toPoint();
    QWidget* host = m_control && m_control->GetManager() ? m_control->GetManager()->GetHostWidget() : nullptr;
    // mapTo needs a real ancestor; otherwise the point stays local. A widget at 30,40 in the host
    // turns 5,6 into 35,46.
    if (host && host->isAncestorOf(this)) p = mapTo(host, p);
    POINT pt;
    pt.x = p.x();
    pt.y = p.y();
    return pt;
}

bool ControlWidget::Deliver(int type, const POINT& pt, WPARAM wParam) {
    if (!m_control) return false;
    QPointer<ControlWidget> self(this);
    TEventUI ev;
    ev.Type = type;
    ev.pSender = m_control;
    ev.dwTimestamp = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
    ev.ptMouse = pt;
    ev.wParam = wParam;
    m_control->DoEvent(ev);
    // The order matters: m_control is a member and may be read only once self shows that this
    // widget still exists.
    return self && m_control;
}

// True means still alive, not handled: the window cannot keep the message from the control by this
// result. Without a manager it is false and the mouse event ends here.
bool ControlWidget::ForwardToWindow(UINT msg, const POINT& pt) {
    if (!m_control || !m_control->GetManager()) return false;
    QPointer<ControlWidget> self(this);
    m_control->GetManager()->ForwardMouseMessage(msg, pt);
    return self && m_control;
}

void ControlWidget::paintEvent(QPaintEvent*) {
    if (!m_control) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_control->Paint(painter);
}

void ControlWidget::enterEvent(QEnterEvent* event) {
    Deliver(UIEVENT_MOUSEENTER, WindowPoint(event->position()));
}

void ControlWidget::leaveEvent(QEvent*) { Deliver(UIEVENT_MOUSELEAVE, POINT{}); }

void ControlWidget::mousePressEvent(QMouseEvent* event) {
    if (!m_control) return;
    POINT pt = WindowPoint(event->position());
    if (event->button() != Qt::LeftButton) {
        if (event->button() == Qt::RightButton) Deliver(UIEVENT_RBUTTONDOWN, pt);
        return;
    }
    CPaintManagerUI* pm = m_control->GetManager();
    // A press that starts a frame drag belongs to the window and never reaches the control.
    if (pm && pm->StartFrameDrag(pt, m_control, false)) return;
    if (!ForwardToWindow(WM_LBUTTONDOWN, pt)) return;
    // Tested after the window has seen the message, so a control disabled there misses this very
    // press.
    if (m_control->IsEnabled() && m_control->IsMouseEnabled()) Deliver(UIEVENT_BUTTONDOWN, pt);
}

void ControlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_control || event->button() != Qt::LeftButton) return;
    POINT pt = WindowPoint(event->position());
    CPaintManagerUI* pm = m_control->GetManager();
    if (pm && pm->StartFrameDrag(pt, m_control, true)) return;
    if (!ForwardToWindow(WM_LBUTTONDOWN, pt)) return;
    if (m_control->IsEnabled() && m_control->IsMouseEnabled()) {
        // Qt sends the second press of a double click only as this event, so the button-down is
        // delivered here as well.
        if (!Deliver(UIEVENT_BUTTONDOWN, pt)) return;
        Deliver(UIEVENT_DBLCLICK, pt);
    }
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_control || event->button() != Qt::LeftButton) return;
    POINT pt = WindowPoint(event->position());
    if (!ForwardToWindow(WM_LBUTTONUP, pt)) return;
    // Sent without the enabled and mouse tests of the press, so that the pushed flag is cleared in
    // any case.
    Deliver(UIEVENT_BUTTONUP, pt);
}

void ControlWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_control) return;
    POINT pt = WindowPoint(event->position());
    if (!ForwardToWindow(WM_MOUSEMOVE, pt)) return;
    Deliver(UIEVENT_MOUSEMOVE, pt);
}

void ControlWidget::wheelEvent(QWheelEvent* event) {
    if (!m_control) return;
    // Up is 0, down 1, as the list and the slider read it.
    WPARAM down = event->angleDelta().y() < 0 ? 1 : 0;
    event->setAccepted(false);
    TEventUI ev;
    ev.Type = UIEVENT_SCROLLWHEEL;
    ev.pSender = m_control;
    ev.ptMouse = WindowPoint(event->position());
    ev.wParam = down;
    ev.lParam = 0;
    // Deliver is not used because lParam has to be read back. After this call only ev and event
    // are touched, no member, as the widget may be gone.
    m_control->DoEvent(ev);
    // A control that took the wheel sets lParam; others let the parent have it.
    if (ev.lParam) event->accept();
}

void ControlWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_control) return;
    // The code is a Qt::Key value, not a Windows virtual key. Ignoring the event passes it on to
    // the parent widget, so ancestor controls see the key too.
    Deliver(UIEVENT_KEYDOWN, POINT{}, static_cast<WPARAM>(event->key()));
    event->ignore();
}

void ControlWidget::focusInEvent(QFocusEvent*) { Deliver(UIEVENT_SETFOCUS, POINT{}); }

void ControlWidget::focusOutEvent(QFocusEvent*) { Deliver(UIEVENT_KILLFOCUS, POINT{}); }

// Repaints when a watched widget gains or loses focus, so a focus border can follow it; the event
// itself goes on.
bool ControlWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return QWidget::eventFilter(watched, event);
}

}  // namespace DuiLib
