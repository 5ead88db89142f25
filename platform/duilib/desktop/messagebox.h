// MessageBoxW as a Qt message box over the owner window, its buttons in the
// desktop's language. The toolkit installs it when its loop is set up.
#pragma once

namespace DuiLib::desktop {

void InstallMessageBoxHandler();

}  // namespace DuiLib::desktop
