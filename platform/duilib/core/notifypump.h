// Routes notifications to handlers: the base of WindowImplBase's Notify.
#pragma once

#include "duilib/core/uidefs.h"

namespace DuiLib {

class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;
    // True when a handler took the notification.
    virtual bool NotifyPump(TNotifyUI& msg);
};

}  // namespace DuiLib
