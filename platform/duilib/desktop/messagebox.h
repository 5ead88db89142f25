// MessageBoxW as a Qt message box over the owner window, with Chinese
// button texts. The toolkit installs it when its loop is set up.
#pragma once

namespace DuiLib::desktop {

void InstallMessageBoxHandler();

}  // namespace DuiLib::desktop
