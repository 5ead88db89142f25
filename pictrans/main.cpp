// The program: a Qt application around the entry.
#include <QApplication>

#include "pictrans/app/entry.h"
#include "duilib/core/uidefs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pictrans"));
    QApplication::setDesktopFileName(QStringLiteral("pictrans"));
    // The program reads no arguments of its own.
    return wWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
