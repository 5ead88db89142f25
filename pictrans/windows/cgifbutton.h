// An animated picture that clicks like a button: on release inside it.
#pragma once

#include "duilib/duilib.h"

class CGifButton : public DuiLib::CGifAnimUI {
public:
    ~CGifButton() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool Activate() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    bool IsPassive() const override { return false; }
};
