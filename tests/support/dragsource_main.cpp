// Drags files as a file manager does, for the tests of the real program in
// an X server: a small window titled "dragsource" in the screen's top-left
// corner; a press in it starts a drag of the URIs given, as their bytes
// ("%FF" stays "%FF"); the program ends two seconds after the drop.
//   pictrans-drag-source URI...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QByteArray uris) : m_uris(std::move(uris)) {
        setWindowTitle(QStringLiteral("dragsource"));
        setGeometry(0, 0, 80, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        // Both belong to Qt once the drag starts.
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("text/uri-list"), m_uris);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const int code = drag->exec(Qt::CopyAction) == Qt::CopyAction ? 0 : 1;
        // The target asks for the data after the drop: a file manager is
        // still there to answer.
        QTimer::singleShot(2000, [code] { QApplication::exit(code); });
    }

private:
    QByteArray m_uris;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QByteArray uris;
    for (int i = 1; i < argc; ++i) uris += QByteArray(argv[i]) + "\r\n";
    DragSource source(uris);
    source.show();
    return QApplication::exec();
}
