// The program's main window: skin "MainUI.xml". Its title area moves,
// minimises and maximises the window; its close button asks whether to
// minimise or to quit. When its window is destroyed the message loop ends.
#pragma once

#include "duilib/duilib.h"

class MainWnd : public DuiLib::WindowImplBase {
public:
    MainWnd();
    ~MainWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"MainWnd"; }
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"MainUI.xml"; }
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    // The window buttons of the title area; true when the name was one.
    bool OnWindowButtons(const DuiLib::CDuiString& name);
    void AskExit();
};

// The main window and its paint manager, set by its constructor and never
// cleared.
extern DuiLib::CWindowWnd* g_lpMainWnd;
extern DuiLib::CPaintManagerUI* g_lpMainUI;
