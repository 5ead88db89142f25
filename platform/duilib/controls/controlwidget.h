// The Qt widget that draws one control and hands it the mouse and the keys.
// Internal to the toolkit; tests reach it through CControlUI::GetWidget to
// click it like a user.
#pragma once

#include <QWidget>

#include "duilib/core/uidefs.h"

namespace DuiLib {

class CControlUI;

class ControlWidget : public QWidget {
public:
    ControlWidget(CControlUI* control, QWidget* parent);
    ~ControlWidget() override;

    CControlUI* Control() const { return m_control; }
    // The control is going away: the widget stops calling it.
    void Detach() { m_control = nullptr; }
    // A widget position in the window's client coordinates.
    POINT WindowPoint(const QPointF& local) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A child edit's focus changes the control's border: repaint.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sends the event to the control; false when the control went away
    // while it handled the event (a click that removed its own row).
    bool Deliver(int type, const POINT& pt, WPARAM wParam = 0);
    bool ForwardToWindow(UINT msg, const POINT& pt);

    CControlUI* m_control;
};

}  // namespace DuiLib
