// Qt's own texts (the buttons of message boxes, the file and folder
// choosers) in the desktop's language, as the system's dialogs of a Windows
// program follow the system's language. The skin's texts stay Chinese.
#pragma once

namespace DuiLib::desktop {

// Loads Qt's catalogue for the locale of the environment (LANG and its
// kin), when Debian's translations have one; once, with a QApplication.
void InstallQtTranslations();

}  // namespace DuiLib::desktop
