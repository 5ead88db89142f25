#include "duilib/desktop/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace DuiLib::desktop {

void InstallQtTranslations() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    // QLocale() is the system's: the program sets no default of its own.
    // "qt" names the catalogues of every Qt module, qtbase among them.
    auto catalogue = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!catalogue->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"), folder)) return;  // Qt's own English
    // The application keeps it: it must outlive every dialog.
    catalogue->setParent(qApp);
    QCoreApplication::installTranslator(catalogue.release());
}

}  // namespace DuiLib::desktop
