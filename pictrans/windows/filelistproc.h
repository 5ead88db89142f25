// The main window's file list "pgfclsList_records": one row per source
// file, built from "FileListItem.xml", with the file's name, pixel size,
// byte size, full path, status and output path. Everything that reads or
// writes the list goes through this helper; callers make one per use.
#pragma once

#include "duilib/duilib.h"
#include "pictrans/imageproc.h"

// Row statuses.
constexpr int kRowWaiting = 0;
constexpr int kRowConverted = 1;
constexpr int kRowFailed = 2;

class FileListProc {
public:
    // Finds the list and fits it to small screens; without the list it says
    // "获取列表失败:" and the helper works on nothing.
    FileListProc();
    ~FileListProc() = default;

    // One row for a file the engine converts (HEIC too); nothing for an
    // empty path or any other file. The new row is selected, and the main
    // window is asked to refresh the list.
    void AddFile(const DuiLib::CDuiString& path);
    // A row for every plain file of the folder (not its sub-folders).
    void AddFolder(const DuiLib::CDuiString& folder);
    void Clear();

    int GetCount() const;
    // The row at an index, or null.
    DuiLib::CControlUI* GetRow(int index) const;
    DuiLib::CDuiString GetFullPath(DuiLib::CControlUI* row) const;
    DuiLib::CDuiString GetConvertedPath(DuiLib::CControlUI* row) const;
    // kRowWaiting, kRowConverted or kRowFailed: text and colour.
    void SetStatus(DuiLib::CControlUI* row, int status);
    void SetConvertedPath(DuiLib::CControlUI* row, const DuiLib::CDuiString& path);
    // The files that the row's last successful conversion wrote, kept when
    // a later one fails and the output path shows empty; none before.
    OutputFiles GetConvertedOutput(DuiLib::CControlUI* row) const;
    void SetConvertedOutput(DuiLib::CControlUI* row, const OutputFiles& output);

    // For the row buttons (a button's row is the parent of its parent): the
    // file that the row's output path stands for, the first page file of a
    // set; empty when the row shows no output path.
    DuiLib::CDuiString GetConvertedFileOfButton(DuiLib::CControlUI* button) const;
    void RemoveRowOfButton(DuiLib::CControlUI* button);

    DuiLib::CControlUI* GetSelectedRow() const;
    // The selected row's pixel size, read anew; {0, 0} without one.
    MediaSize GetSelectedMediaSize() const;

    // The main window calls this when it handles WM_FILELIST_REFRESH: the
    // next added row asks for a refresh again. One refresh is pending at a
    // time, however many rows come meanwhile.
    static void RefreshHandled();

    // "1.00MB", "1.00KB" or "1024B": above 1048576 bytes in MB, above 1024
    // in KB, else in bytes.
    static DuiLib::CDuiString ByteSizeText(long long bytes);

private:
    DuiLib::CControlUI* RowOfButton(DuiLib::CControlUI* button) const;
    DuiLib::CDuiString RowText(DuiLib::CControlUI* row, LPCTSTR name) const;

    DuiLib::CWindowWnd* m_lpMainWnd;
    DuiLib::CPaintManagerUI* m_lpUI;
    DuiLib::CListUI* m_lpList = nullptr;
};
