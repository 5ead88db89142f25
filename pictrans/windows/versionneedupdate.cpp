/*
 * A click on the update button, its name matched without regard to case, closes the window with 1.
 */
#include "pictrans/windows/versionneedupdate.h"

VersionNeedUpdate::VersionNeedUpdate() = default;
VersionNeedUpdate::~VersionNeedUpdate() = default;

void VersionNeedUpdate::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender &&
        msg.pSender->GetName().CompareNoCase(L"vnubtnupdate") == 0)
        Close(1);
    WindowImplBase::Notify(msg);
}
