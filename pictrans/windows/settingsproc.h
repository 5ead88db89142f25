// Moves the three lasting options between the settings file and the main
// window's controls: the output folder ("richsavepath"), the "_Convert"
// suffix of the format page and the output quality. Loaded once when the
// main window starts, saved once when it is destroyed.
#pragma once

#include "duilib/duilib.h"

class SettingsProc {
public:
    SettingsProc(DuiLib::CWindowWnd* mainWnd, DuiLib::CPaintManagerUI* pm);
    ~SettingsProc() = default;

    // The settings file into the controls. The quality goes to both
    // quality sliders (at most 100) and their labels, which show what the
    // slider holds.
    void Load();
    // Load, then the font list.
    void LoadAll();
    // The controls into the settings file; the HEIC page's slider is not
    // saved.
    void Save();

private:
    void LoadQuality(LPCTSTR slider, LPCTSTR label);

    DuiLib::CWindowWnd* m_lpMainWnd;
    DuiLib::CPaintManagerUI* m_lpUI;
};
