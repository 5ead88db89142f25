/*
 * Drives real windows inside the test process by sending Qt events to their widgets and running
 * the event loop in short rounds. One application is created on first use and shared by all tests,
 * while folders, environment and skin are set anew for each test. Modal windows block their
 * caller, so a test queues its answers beforehand; the observer installed in SetUp takes one from
 * the queue as each modal window shows, and TearDown drops what is left.
 */
#include "support/uitest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <typeinfo>

#include "duilib/core/hostwidget.h"
#include "duilib/core/messageloop.h"
#include "win/module.h"
#include "win/text.h"

namespace {

// The one queue that OnNextModal fills, ObserveModal takes from and TearDown empties; a reference
// is returned so that all three work on the same object.
std::deque<std::function<void(QWidget*)>>& Answers() {
    static std::deque<std::function<void(QWidget*)>> answers;
    return answers;
}

void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

// Longer than any wait of a test (RunUntil's 30 s), and well within the
// limit of a whole test program's run.
constexpr int kModalLimitMs = 60000;

std::string Describe(QWidget* dialog) {
    const DuiLib::WindowImplBase* window = uitest::WindowOf(dialog);
    return std::string(window ? typeid(*window).name() : dialog->metaObject()->className()) +
           " \"" + dialog->windowTitle().toStdString() + "\"";
}

// Ends a modal window and its loop without asking the window, whose close
// button may ask a question of its own.
void CloseModal(QWidget* dialog) {
    if (DuiLib::WindowImplBase* window = uitest::WindowOf(dialog))
        window->Close(IDCANCEL);
    else if (auto* box = qobject_cast<QDialog*>(dialog))
        box->reject();
    else
        dialog->close();
}

// A modal window runs a loop of its own: one that nothing answers or closes
// would hold the test until CTest ends it, without a word of what it waits
// for. The window may be the test's to answer (OnNextModal) or the code's
// own to close when something arrives; one still open long after it showed
// fails its test and is closed.
void ObserveModal(QWidget* dialog) {
    QPointer<QWidget> open(dialog);
    const bool answered = !Answers().empty();
    // The dialog is the timer's context, so the timer dies with it. It is armed before the answer
    // runs, so a window that its answer leaves open is also caught.
    QTimer::singleShot(kModalLimitMs, dialog, [open, answered] {
        if (!open || !open->isVisible()) return;
        ADD_FAILURE() << "the modal window " << Describe(open) << " was still open "
                      << kModalLimitMs / 1000 << " s after it showed"
                      << (answered ? "" : ", and the test had queued no answer for it");
        CloseModal(open);
    });
    if (!answered) return;
    auto answer = std::move(Answers().front());
    // Taken off the queue before it is called: an answer may open another modal window, which
    // comes back here and must find the next answer, not this one again.
    Answers().pop_front();
    answer(dialog);
}

}  // namespace

void UiTest::SetUp() {
    m_home = std::make_unique<ScratchDir>();
    const std::string home = m_home->path();
    for (const char* sub : {"config", "data", "cache", "runtime", "Pictures"})
        std::filesystem::create_directories(home + sub);
    // The XDG rules want the runtime folder open to its owner alone, and Qt complains about wider
    // permissions.
    std::filesystem::permissions(home + "runtime", std::filesystem::perms::owner_all);
    SetEnv("HOME", home);
    SetEnv("XDG_CONFIG_HOME", home + "config");
    SetEnv("XDG_DATA_HOME", home + "data");
    SetEnv("XDG_CACHE_HOME", home + "cache");
    SetEnv("XDG_RUNTIME_DIR", home + "runtime");
    // After the environment is set, so that in the first test the application already starts with
    // the scratch folders.
    uitest::EnsureApp();
    DuiLib::SetModalObserver(ObserveModal);
    DuiLib::CPaintManagerUI::SetResourcePath(SkinFolder().c_str());
    DuiLib::CResourceManager::GetInstance()->LoadResource(L"res.xml");
}

void UiTest::TearDown() {
    // Answers that no window took must not reach the next test's windows. The events still
    // pending, deferred deletions among them, run before the scratch folder object goes, since the
    // code they call may use its files.
    Answers().clear();
    DuiLib::SetModalObserver({});
    uitest::ProcessEvents();
    DuiLib::loop::ClearQuit();
    m_home.reset();
}

std::wstring UiTest::SkinFolder() {
    std::wstring exe = win::GetModuleFileName();
    // Keeps the path up to and including its last slash: /b/tests/ui_test gives /b/tests/layout/.
    return exe.substr(0, exe.rfind(L'/') + 1) + L"layout/";
}

namespace uitest {

void EnsureApp() {
    if (qApp) return;
    // In this process always offscreen, also under a real X server.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static; the application itself is never deleted.
    static int argc = 1;
    static char name[] = "uitest";
    static char* argv[] = {name, nullptr};
    // Qt's own texts as the program's users read them, whatever this
    // machine's language: Chinese.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    new QApplication(argc, argv);
    DuiLib::loop::Install();
}

DuiLib::CControlUI* Find(DuiLib::CPaintManagerUI& pm, const wchar_t* name) {
    DuiLib::CControlUI* c = pm.FindControl(name);
    // A missing control fails the test but does not stop it: null is returned, and callers such as
    // Click check for it.
    EXPECT_NE(c, nullptr) << "no control " << win::ToUtf8(name);
    return c;
}

DuiLib::CControlUI* Find(DuiLib::WindowImplBase& window, const wchar_t* name) {
    return Find(window.m_PaintManager, name);
}

void Click(DuiLib::CControlUI* control) {
    ASSERT_NE(control, nullptr);
    QWidget* w = control->GetWidget();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void Click(DuiLib::WindowImplBase& window, const wchar_t* name) { Click(Find(window, name)); }

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // A move changes no button, so its button is NoButton while the held ones are in buttons; a
    // release names the left button but no longer counts it as held.
    QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                   buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

}  // namespace

void Drag(DuiLib::CControlUI* control, QPoint from, QPoint to) {
    ASSERT_NE(control, nullptr);
    QWidget* w = control->GetWidget();
    ASSERT_NE(w, nullptr);
    SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    const int steps = 4;
    // From (0,0) to (40,20) the moves go to (10,5), (20,10), (30,15) and (40,20), so the last one
    // is already at the point of release.
    for (int i = 1; i <= steps; ++i) SendMouse(w, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

namespace {

// ASCII as key presses; anything else as an input method commits it, the
// way Chinese arrives from an input method.
void TypeInto(QWidget* target, const QString& text) {
    target->setFocus();
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(target, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(target, &commit);
        }
    }
}

}  // namespace

void Type(DuiLib::CControlUI* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    if (auto* e = dynamic_cast<DuiLib::CEditUI*>(edit)) {
        ASSERT_NE(e->GetEdit(), nullptr);
        // Moves the cursor to the end and drops any selection, so the text is added to what is
        // there instead of replacing it.
        e->GetEdit()->end(false);
        TypeInto(e->GetEdit(), text);
    } else if (auto* r = dynamic_cast<DuiLib::CRichEditUI*>(edit)) {
        ASSERT_NE(r->GetEdit(), nullptr);
        r->GetEdit()->moveCursor(QTextCursor::End);
        TypeInto(r->GetEdit(), text);
    } else {
        FAIL() << "not an edit";
    }
}

void ChooseComboItem(DuiLib::CControlUI* combo, int index) {
    auto* c = dynamic_cast<DuiLib::CComboUI*>(combo);
    ASSERT_NE(c, nullptr);
    QComboBox* box = c->GetComboBox();
    ASSERT_NE(box, nullptr);
    box->showPopup();
    QAbstractItemView* view = box->view();
    // This only marks the item in the open list; the Return key then chooses it and closes the
    // list, as it would for a user. The index counts from 0.
    view->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    ProcessEvents();
}

void DropFiles(DuiLib::CWindowWnd& window, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    DropUrls(window, urls);
}

void DropUrls(DuiLib::CWindowWnd& window, const QList<QUrl>& urls) {
    QWidget* host = window.GetHostWidget();
    ASSERT_NE(host, nullptr);
    // As a file manager sends them: the bytes of a URI list.
    QByteArray list;
    for (const QUrl& url : urls) list += url.toEncoded() + "\r\n";
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), list);
    QPointF at(host->width() / 2.0, host->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns only once the event is handled, so mime may live on the stack. The drop
    // follows whether or not the window accepted the enter event.
    QApplication::sendEvent(host, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &drop);
}

bool RunUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that holds already succeeds without
    // running any events, and one met in the last round still counts.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents leaves deferred deletions alone, so without this line windows given to
        // deleteLater would stay alive while a test waits for them to go.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void ProcessEvents(int forMs) {
    QDeadlineTimer deadline(forMs);
    // The body runs before the time is checked, so the default of 0 still gives one round.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

// Has to be called before the code that opens the window, since that call does not return until
// the window closes.
void OnNextModal(std::function<void(QWidget* dialog)> answer) { Answers().push_back(std::move(answer)); }

DuiLib::WindowImplBase* WindowOf(QWidget* dialog) {
    auto* host = dynamic_cast<DuiLib::HostWidget*>(dialog);
    // Null also when the host's owner is not a WindowImplBase, so callers can use the result to
    // tell toolkit windows from Qt's own dialogs.
    return host ? dynamic_cast<DuiLib::WindowImplBase*>(host->Owner()) : nullptr;
}

namespace {

// "是(&Y)" and "&Yes" as a user reads them: "是", "Yes".
QString WithoutMnemonic(QString text) {
    // The bracketed form goes first: once the ampersand is removed, "是(Y)" would no longer match
    // the pattern.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    return text.remove(QLatin1Char('&'));
}

}  // namespace

bool PressMessageBoxButton(QWidget* box, const QString& text) {
    auto* mb = qobject_cast<QMessageBox*>(box);
    if (!mb) return false;
    for (QAbstractButton* b : mb->buttons()) {
        // The whole text has to match, and only the first such button is clicked; false means that
        // the widget is no message box or has no such button.
        if (WithoutMnemonic(b->text()) == text) {
            b->click();
            return true;
        }
    }
    return false;
}

QImage Render(DuiLib::CWindowWnd& window) {
    QWidget* host = window.GetHostWidget();
    if (!host) return {};
    // Lets pending layout and updates happen first, so the picture shows the window's current
    // state.
    ProcessEvents();
    return host->grab().toImage();
}

bool RenderToPng(DuiLib::CWindowWnd& window, const std::string& path) {
    QImage img = Render(window);
    return !img.isNull() && img.save(QString::fromStdString(path), "PNG");
}

bool HasGlyphs(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    // Qt splits the line into a run for each font it used, so glyphs from fallback fonts are
    // checked too. Index 0 is a font's missing-glyph box, and a single one fails the text; a text
    // without glyphs, such as an empty one, fails as well.
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            if (index == 0) return false;
            ++glyphs;
        }
    }
    return glyphs > 0;
}

}  // namespace uitest
