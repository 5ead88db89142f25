// The Qt widget of a window: the desktop's events turned into window
// messages. Internal to the toolkit.
#pragma once

#include <QWidget>

namespace DuiLib {

class CWindowWnd;

class HostWidget : public QWidget {
public:
    HostWidget(CWindowWnd* owner, QWidget* parent, Qt::WindowFlags flags);
    void Detach() { m_owner = nullptr; }
    // The toolkit itself is closing the window: let the close through.
    void CloseForGood();
    CWindowWnd* Owner() const { return m_owner; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CWindowWnd* m_owner;
    bool m_closing = false;
};

}  // namespace DuiLib
