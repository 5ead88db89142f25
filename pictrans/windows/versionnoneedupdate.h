// The answer to a version check that the user asked for when the program is
// current: the skin's text of "vulblversion" with the program's version on
// a line of its own.
#pragma once

#include "duilib/duilib.h"

class VersionNoNeedUpdate : public DuiLib::WindowImplBase {
public:
    VersionNoNeedUpdate();
    ~VersionNoNeedUpdate() override;

    LPCTSTR GetWindowClassName() const override { return L"VersionNoNeedUpdate"; }
    DuiLib::CDuiString GetSkinFile() override { return L"VersionNoNeedUpdate.xml"; }
    void InitWindow() override;
};
