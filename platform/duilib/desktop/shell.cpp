/*
 * Hands requests to open things over to the Linux desktop. ShellExecuteW chooses the route:
 * "explorer" goes over D-Bus to the file manager, other targets go to QDesktopServices, and the
 * outcome comes back as one of two codes. EnumFontFamilies stands apart and shares no state with
 * it.
 */
#include "duilib/desktop/shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDatabase>
#include <QUrl>
#include <algorithm>

namespace win {

namespace {

QUrl ToUrl(const QString& target) {
    // Text without "://" is a local path, made absolute against the current directory.
    if (target.contains(QLatin1String("://"))) return QUrl(target);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

bool ShowInFileManager(const QString& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{ToUrl(path).toString()} << QString();
    // Blocks the caller for up to 3000 ms; an error or a timeout yields another message type and
    // leads to the folder.
    QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace

INT_PTR ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, int) {
    constexpr INT_PTR kDone = 42;
    constexpr INT_PTR kNotFound = 2;
    const QString f = QString::fromWCharArray(file ? file : L"");
    const QString v = QString::fromWCharArray(verb ? verb : L"");
    if (f == QLatin1String("explorer")) {
        QString p = QString::fromWCharArray(parameters ? parameters : L"").trimmed();
        // Drops the eight characters of the switch: "/select, /tmp/a.txt" leaves "/tmp/a.txt".
        if (p.startsWith(QLatin1String("/select,"))) p = p.mid(8).trimmed();
        if (p.isEmpty()) return kNotFound;
        return ShowInFileManager(p) ? kDone : kNotFound;
    }
    // Other verbs, such as "print", are refused rather than treated as "open".
    if (f.isEmpty() || (!v.isEmpty() && v != QLatin1String("open"))) return kNotFound;
    return QDesktopServices::openUrl(ToUrl(f)) ? kDone : kNotFound;
}

std::vector<std::wstring> EnumFontFamilies() {
    std::vector<std::wstring> out;
    for (const QString& family : QFontDatabase::families()) out.push_back(family.toStdWString());
    std::sort(out.begin(), out.end());
    // unique drops adjacent duplicates only, hence the sort before it.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace win
