// Builds a control tree from a skin file (see layout/README.md for the
// format): a window's skin (<Window> with its controls) or a row template
// (a control element at the top).
#pragma once

#include "duilib/core/uidefs.h"

namespace DuiLib {

class CPaintManagerUI;

class CDialogBuilder {
public:
    // xml: a file under the resource folder, or the XML text itself. With a
    // paint manager, the <Window> settings, fonts and defaults go to it and
    // its default attributes apply. The tree is not attached anywhere: the
    // caller adds it (a row to its list). Null when the file cannot be read
    // or holds no control.
    CControlUI* Create(LPCTSTR xml, LPCTSTR type = nullptr, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
};

// A new control of a skin class (its tag: "Button", "List", ...), null for
// an unknown one.
CControlUI* CreateBuiltinControl(LPCTSTR className);

}  // namespace DuiLib
