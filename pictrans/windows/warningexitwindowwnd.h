// The question the main window's close button asks: minimise the program
// (ID_EXIT_MINIMIZE) or quit it (ID_EXIT_QUIT); 1 is cancel.
#pragma once

#include "duilib/duilib.h"

class WarningExitWindowWnd : public DuiLib::WindowImplBase {
public:
    WarningExitWindowWnd();
    ~WarningExitWindowWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"WarningExitWindowWnd"; }
    void InitWindow() override { WindowImplBase::InitWindow(); }
    DuiLib::CDuiString GetSkinFile() override { return L"WarningExitWindow.xml"; }
    void Notify(DuiLib::TNotifyUI& msg) override;
};
