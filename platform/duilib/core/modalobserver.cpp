#include "duilib/core/modalobserver.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace DuiLib {

namespace {

ModalObserver& Observer() {
    static ModalObserver observer;
    return observer;
}

}  // namespace

void SetModalObserver(ModalObserver observer) { Observer() = std::move(observer); }

void NotifyModalShown(QWidget* dialog) {
    if (!Observer() || !dialog) return;
    // After the nested loop has started, so that the observer may close it.
    QPointer<QWidget> target(dialog);
    QTimer::singleShot(0, dialog, [target] {
        if (target && Observer()) Observer()(target);
    });
}

}  // namespace DuiLib
