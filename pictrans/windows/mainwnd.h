// The program's main window: skin "MainUI.xml". A title area, the function
// options, the file list and the tab layout "tabfunctions" with the start
// page and the four function pages, and the output folder with the start
// button. It dispatches every click by the sender's name, takes dropped
// files, starts the batch run of the page shown and keeps the pages in step
// with the list. When its window is destroyed it saves the settings and the
// message loop ends.
#pragma once

#include <memory>

#include "duilib/duilib.h"

class AccountProc;
class WatermarkposWnd;

class MainWnd : public DuiLib::WindowImplBase {
public:
    MainWnd();
    ~MainWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"MainWnd"; }
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"MainUI.xml"; }
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    // The list refresh of WM_FILELIST_REFRESH; nothing for other messages.
    virtual LRESULT HandleListMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

    // The page shown: 0 start, 1 format, 2 resize, 3 watermark, 4 HEIC.
    int GetCurPage() const;
    DuiLib::CControlUI* GetFileList();
    bool HasListRows();
    // The batch run of the page shown; returns 0.
    int StartConvert();
    // The page of a function option; 1 when it selected one.
    int SelectPage(const DuiLib::CDuiString& name);
    // After the list changed: the start page while it is empty, else the
    // remembered function page.
    void UpdatePage();
    void UpdateListVisibility();
    void EnableControl(LPCTSTR name, bool enable);

    // Actions of the drop-down menu.
    void ShowHistory();
    void ShowFeedback();
    void ShowAboutPage();
    void CheckUpdate();

    WatermarkposWnd* GetWatermarkPosWnd() const { return m_lpWmPosWnd.get(); }
    int GetPosButton() const { return m_nPosButton; }
    void SetPosButton(int index) { m_nPosButton = index; }

private:
    void InitTabPages();
    void InitPicker();
    void ShowPicker(bool show);
    void DispatchClick(DuiLib::TNotifyUI& msg);
    bool OnRowButtons(DuiLib::CControlUI* sender, const DuiLib::CDuiString& name);
    bool OnPageOption(const DuiLib::CDuiString& name);
    bool OnWindowButtons(const DuiLib::CDuiString& name);
    bool OnFileButtons(const DuiLib::CDuiString& name);
    bool OnPageButtons(const DuiLib::CDuiString& name);
    void OnDropFiles(HDROP drop);
    void AddFilesFromDialog(LPCWSTR filter);
    void FitLayout();
    void UpdateSliderLabel(DuiLib::CControlUI* slider);
    void DownloadCompanionApp();
    void ShowMenu();
    void AskExit();

    DuiLib::CTabLayoutUI* m_lpTabPages = nullptr;
    std::unique_ptr<AccountProc> m_lpAccountProc;
    int m_nPosButton = 0;
    int m_nCurPage = 1;
    std::unique_ptr<WatermarkposWnd> m_lpWmPosWnd;
};

// The main window and its paint manager, set by its constructor and never
// cleared.
extern DuiLib::CWindowWnd* g_lpMainWnd;
extern DuiLib::CPaintManagerUI* g_lpMainUI;
