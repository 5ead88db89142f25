// The download of the new version's installer: Keystone fetches the file
// and then its detached signature (the same address with ".sig", saved under
// the file name with ".sig") into the temporary folder, the window shows the
// progress, and once both are whole the on-done callback gets the
// installer's path, and the two files are then the callback's. When either
// download fails (Keystone's WM_PACKAGE_FAILED), it gets an empty path.
// Its close button asks the on-close callback, which may cancel the
// download and close the window (WM_DOWNLOAD_CLOSE). What was saved and not
// handed on (after a failure, a cancel, a close) is deleted.
//
// Made with new; it deletes itself when its window is gone. It is never
// closed while one of its callbacks runs: a close asked meanwhile, and a
// download that ends meanwhile, wait until the callback has returned.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "duilib/duilib.h"
#include "keystone/requestrecords.h"

// The saved installer's full path (narrow), empty when the download failed,
// and the type of its download.
using DownloadDoneCallback =
    std::function<void(HWND window, const std::string& path, PackageType type)>;
// The running download's record (valid while the window lives); returns the
// answer of the question it asked.
using DownloadCloseCallback = std::function<UINT(HWND window, DownloadData* record)>;

class DownloadWnd : public DuiLib::WindowImplBase {
public:
    // noAutoStart 0 starts the download when the window is made.
    DownloadWnd(std::string url, std::string fileName, int noAutoStart);
    ~DownloadWnd() override;

    // Before Create.
    void SetCallbacks(std::wstring title, DownloadDoneCallback onDone,
                      DownloadCloseCallback onClose);

    LPCTSTR GetWindowClassName() const override { return L"UpdateWnd"; }
    void OnFinalMessage(HWND hwnd) override;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override { return L"UpdateUI.xml"; }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

private:
    void Pull(const std::string& url, const std::string& fileName);
    void ShowProgress(const ProgressInfo& progress);
    void OnSaved(const std::string& path, PackageType type);
    void OnFailed(PackageType type);
    // Deletes the downloads that were saved and not handed on.
    void DiscardDownloads();
    // Runs a callback with the window kept open, then does what waited.
    void RunCallback(const std::function<void()>& callback);

    DuiLib::CControlUI* m_lpTitleLbl = nullptr;
    DuiLib::CControlUI* m_lpProgressLbl = nullptr;
    DuiLib::CProgressUI* m_lpProgress = nullptr;
    std::string m_strUrl;
    std::string m_strFileName;
    std::wstring m_strTitle;
    DownloadDoneCallback m_onDone;
    DownloadCloseCallback m_onClose;
    DownloadData* m_lpRecord = nullptr;
    int m_nNoAutoStart;

    std::string m_strInstaller;  // the installer's saved path, once whole
    bool m_bInCallback = false;
    std::optional<UINT> m_pendingClose;
    std::vector<std::pair<std::string, PackageType>> m_pendingSaved;
    std::optional<PackageType> m_pendingFailure;
};
