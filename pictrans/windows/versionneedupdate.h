// The offer of a newer version: "vnubtnupdate" closes it with 1 (update);
// its other buttons and the window manager close it with IDCANCEL.
#pragma once

#include "duilib/duilib.h"

class VersionNeedUpdate : public DuiLib::WindowImplBase {
public:
    VersionNeedUpdate();
    ~VersionNeedUpdate() override;

    LPCTSTR GetWindowClassName() const override { return L"VersionNeedUpdate"; }
    DuiLib::CDuiString GetSkinFile() override { return L"VersionNeedUpdate.xml"; }
    void Notify(DuiLib::TNotifyUI& msg) override;
};
