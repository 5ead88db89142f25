/*
 * The base pump takes no notification and leaves its message unchanged.
 */
#include "duilib/core/notifypump.h"

namespace DuiLib {

bool CNotifyPump::NotifyPump(TNotifyUI&) { return false; }

}  // namespace DuiLib
