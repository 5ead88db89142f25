// The user's folders as the XDG base-directory and user-dirs conventions name
// them: where Windows has known folders (Documents, the common documents,
// the per-user application data), we have these.
#pragma once

#include <string>

namespace win {

// $HOME, else the home folder of the user's account; empty when neither
// names an absolute path.
std::string HomeFolder();

// $XDG_CONFIG_HOME, else $HOME/.config.
std::string ConfigHome();
// $XDG_DATA_HOME, else $HOME/.local/share.
std::string DataHome();
// $XDG_RUNTIME_DIR: a per-user folder that is emptied at every start of the
// system. Empty when the session has none.
std::string RuntimeDir();

// The user's Documents folder as xdg-user-dir answers it: XDG_DOCUMENTS_DIR
// of $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Documents.
std::wstring DocumentsFolder();

// The user's Pictures folder, the same way: XDG_PICTURES_DIR, else
// $HOME/Pictures.
std::wstring PicturesFolder();

// The folder that Windows calls the common documents; DataHome().
std::wstring CommonDocumentsFolder();

// Every function answers an absolute path without a trailing "/", or empty
// when the environment names none (a relative XDG value counts as unset).

}  // namespace win
