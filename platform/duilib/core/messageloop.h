// The program's message loop over Qt's event loop: posted window messages
// are delivered in it, PostQuitMessage ends it, and modal windows run
// nested loops that a quit ends as well.
#pragma once

class QEventLoop;

namespace DuiLib::loop {

// Connects the window-message layer and the message boxes to Qt and loads
// Qt's translations. Needs a QApplication; harmless to call more than once.
void Install();
// Runs until PostQuitMessage; a quit asked before it starts ends it at once.
int Run();
// Runs a nested loop until `done` is quit or the program quits; false when
// the program quits. A quit asked before it starts does not stop it (the
// window that quit the program may still ask something on its way out).
bool RunNested(QEventLoop& done);
void RequestQuit(int code);
bool QuitRequested();
// Forgets a quit that no loop has taken (tests that quit without a loop).
void ClearQuit();

}  // namespace DuiLib::loop
