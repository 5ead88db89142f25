#include "duilib/core/messageloop.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <vector>

#include "duilib/desktop/messagebox.h"
#include "duilib/desktop/translations.h"
#include "win/message.h"

namespace DuiLib::loop {

namespace {

bool g_quit = false;
int g_quitCode = 0;
std::vector<QPointer<QEventLoop>> g_loops;

void Dispatch() { win::DispatchPostedMessages(); }

}  // namespace

void Install() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    QObject* app = qApp;
    // Posting may happen on any thread; the delivery is queued to the UI
    // thread, where the message layer hands each message to its window.
    win::SetPostedMessageWakeup([app] { QMetaObject::invokeMethod(app, &Dispatch, Qt::QueuedConnection); });
    desktop::InstallMessageBoxHandler();
    desktop::InstallQtTranslations();
    // Messages posted before the hook existed.
    QMetaObject::invokeMethod(app, &Dispatch, Qt::QueuedConnection);
}

int Run() {
    Install();
    if (!g_quit) {
        QEventLoop loop;
        g_loops.emplace_back(&loop);
        loop.exec();
        g_loops.pop_back();
    }
    g_quit = false;
    return g_quitCode;
}

bool RunNested(QEventLoop& done) {
    Install();
    g_loops.emplace_back(&done);
    done.exec();
    g_loops.pop_back();
    return !g_quit;
}

void RequestQuit(int code) {
    g_quit = true;
    g_quitCode = code;
    for (auto& loop : g_loops)
        if (loop) loop->quit();
}

bool QuitRequested() { return g_quit; }

void ClearQuit() { g_quit = false; }

}  // namespace DuiLib::loop
