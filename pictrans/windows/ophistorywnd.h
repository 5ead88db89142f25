// The history window: the pictures that lie in the output folder, read
// once when it opens, each row with open, show in folder, rename and
// delete. Its caller runs it modally as a local object:
//
//   OphistoryWnd history;
//   history.Create(main, L"文件列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE);
//   history.CenterWindow();
//   history.ShowModal();
//
// Each row keeps the full path of its file, so that its buttons act on that
// file whatever the settings say meanwhile, and a rename or delete that
// fails tells the user and leaves the row as it was.
#pragma once

#include "duilib/duilib.h"

class OphistoryWnd : public DuiLib::WindowImplBase {
public:
    OphistoryWnd();
    ~OphistoryWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"OphistoryWnd"; }
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"fileophistory.xml"; }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    // Gathers the names of the plain files in the output folder, in
    // descending order of their characters; -1 when no folder is set.
    int ScanSaveFolder();
    // One row per gathered picture.
    void FillList();
    // jpg, png, gif, jpeg or bmp in any case, after the last "." (a name
    // without one is its own extension).
    static bool IsListedImage(const DuiLib::CDuiString& name);
    void RemoveRow(DuiLib::CControlUI* button);

private:
    DuiLib::CControlUI* GetRowOfButton(DuiLib::CControlUI* button) const;
    // The full path that the row was made for, or after a rename, its new
    // one; empty when the button has no row.
    DuiLib::CDuiString GetRowFilePath(DuiLib::CControlUI* button) const;
    void FreeNames();

    void OnOpenFile(DuiLib::CControlUI* button);
    void OnOpenFolder(DuiLib::CControlUI* button);
    void OnDeleteFile(DuiLib::CControlUI* button);
    void OnRename(DuiLib::CControlUI* button);

    DuiLib::CListUI* m_pList = nullptr;
    // The gathered names (no folder), each a CDuiString of ours.
    DuiLib::CStdPtrArray m_arrFiles;
    // The output folder that the names were read from, ending in "/".
    DuiLib::CDuiString m_strFolder;
};
