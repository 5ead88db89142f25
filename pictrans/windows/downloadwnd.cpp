#include "pictrans/windows/downloadwnd.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "keystone/httpaction.h"
#include "pictrans/windows/apptheme.h"
#include "pictrans/windows/windowids.h"

using DuiLib::CControlUI;
using DuiLib::TNotifyUI;

namespace {

// Progress messages of every download window of the run; the display
// follows one in ten, so that frequent reports do not keep the UI busy.
int g_progressMessages = 0;

constexpr char kSignatureSuffix[] = ".sig";

std::wstring Figure(double value) {
    std::wostringstream text;
    text.precision(4);
    text << value;
    return text.str();
}

}  // namespace

DownloadWnd::DownloadWnd(std::string url, std::string fileName, int noAutoStart)
    : m_strUrl(std::move(url)), m_strFileName(std::move(fileName)), m_nNoAutoStart(noAutoStart) {}

// What arrived and was not handed to the on-done callback goes with the
// window: a cancel, or a window closed while the signature downloads.
DownloadWnd::~DownloadWnd() { DiscardDownloads(); }

void DownloadWnd::SetCallbacks(std::wstring title, DownloadDoneCallback onDone,
                               DownloadCloseCallback onClose) {
    m_strTitle = std::move(title);
    m_onDone = std::move(onDone);
    m_onClose = std::move(onClose);
}

void DownloadWnd::OnFinalMessage(HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    delete this;
}

void DownloadWnd::InitWindow() {
    WindowImplBase::InitWindow();
    m_lpTitleLbl = m_PaintManager.FindControl(L"apptitlelbl");
    if (m_lpTitleLbl) m_lpTitleLbl->SetText(m_strTitle.c_str());
    m_lpProgressLbl = m_PaintManager.FindControl(L"progresslbl");
    m_lpProgress = dynamic_cast<DuiLib::CProgressUI*>(m_PaintManager.FindControl(L"progressprog"));
    if (m_nNoAutoStart == 0) Pull(m_strUrl, m_strFileName);
    AppTheme::Instance().StyleDownloadWnd(&m_PaintManager);
}

void DownloadWnd::Pull(const std::string& url, const std::string& fileName) {
    m_lpRecord =
        HttpAction::GetInstance()->PullPackage(m_hWnd, PackageType::Installer, url, fileName);
}

void DownloadWnd::OnClick(TNotifyUI& msg) {
    // While a callback runs (a question, the installer) the window stays.
    if (m_bInCallback || !msg.pSender || msg.pSender->GetName().CompareNoCase(L"closebtn") != 0)
        return;
    if (m_onClose) RunCallback([this] { m_onClose(m_hWnd, m_lpRecord); });
}

LRESULT DownloadWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    switch (msg) {
        case WM_PACKAGE_PROGRESS:
            if (wParam) ShowProgress(*reinterpret_cast<const ProgressInfo*>(wParam));
            break;
        case WM_PACKAGE_SAVED:
            if (!wParam) break;
            // The path is a copy for this message only.
            if (m_bInCallback)
                m_pendingSaved.emplace_back(*reinterpret_cast<const std::string*>(wParam),
                                            static_cast<PackageType>(lParam));
            else
                OnSaved(*reinterpret_cast<const std::string*>(wParam),
                        static_cast<PackageType>(lParam));
            break;
        case WM_PACKAGE_FAILED:
            if (m_bInCallback)
                m_pendingFailure = static_cast<PackageType>(lParam);
            else
                OnFailed(static_cast<PackageType>(lParam));
            break;
        case WM_DOWNLOAD_CLOSE:
            if (m_bInCallback)
                m_pendingClose = static_cast<UINT>(wParam);
            else
                Close(static_cast<UINT>(wParam));
            break;
        default:
            break;
    }
    return 0;
}

void DownloadWnd::ShowProgress(const ProgressInfo& progress) {
    if (g_progressMessages++ % 10 != 0) return;
    const double percent = progress.total > 0 ? progress.received / progress.total * 100 : 0;
    const double speed = progress.elapsed > 0 ? progress.received / 1000 / progress.elapsed : 0;
    if (m_lpProgressLbl)
        m_lpProgressLbl->SetText(
            (L"进度：" + Figure(speed) + L"kb/s。\n已下载: " + Figure(percent) + L"%").c_str());
    if (m_lpProgress) m_lpProgress->SetValue(static_cast<int>(percent));
}

void DownloadWnd::OnSaved(const std::string& path, PackageType type) {
    // Saved just before a confirmed cancel took effect.
    if (m_lpRecord && m_lpRecord->cancel) {
        std::remove(path.c_str());
        DiscardDownloads();
        return;
    }
    if (m_strInstaller.empty()) {
        // The installer is whole; its signature comes next.
        m_strInstaller = path;
        Pull(m_strUrl + kSignatureSuffix, m_strFileName + kSignatureSuffix);
        return;
    }
    m_lpRecord = nullptr;
    if (m_lpProgress) m_lpProgress->SetValue(m_lpProgress->GetMaxValue());
    if (m_lpProgressLbl) m_lpProgressLbl->SetText(L"下载完成，正在启动安装程序…");
    // From here the files are the callback's.
    const std::string installer = std::exchange(m_strInstaller, std::string());
    if (m_onDone) RunCallback([this, &installer, type] { m_onDone(m_hWnd, installer, type); });
}

void DownloadWnd::OnFailed(PackageType type) {
    // Only one download runs at a time: this one has ended.
    m_lpRecord = nullptr;
    DiscardDownloads();
    if (m_onDone) RunCallback([this, type] { m_onDone(m_hWnd, std::string(), type); });
}

void DownloadWnd::DiscardDownloads() {
    // An installer without its signature is of no use, and must not lie
    // about to be started some other way.
    if (!m_strInstaller.empty()) {
        std::remove(m_strInstaller.c_str());
        std::remove((m_strInstaller + kSignatureSuffix).c_str());
        m_strInstaller.clear();
    }
    for (const auto& [path, type] : std::exchange(m_pendingSaved, {})) std::remove(path.c_str());
}

void DownloadWnd::RunCallback(const std::function<void()>& callback) {
    m_bInCallback = true;
    callback();
    m_bInCallback = false;
    if (m_pendingClose) {
        Close(*m_pendingClose);
        return;
    }
    // A download that ended while the user confirmed its cancel is dropped.
    if (m_lpRecord && m_lpRecord->cancel) {
        DiscardDownloads();
        m_pendingFailure.reset();
    }
    auto saved = std::exchange(m_pendingSaved, {});
    for (auto next = saved.begin(); next != saved.end(); ++next) {
        // A callback of an earlier one may have closed the window or left
        // the rest waiting again: they wait, or go with the window.
        if (m_bInCallback || m_pendingClose || !m_hWnd) {
            m_pendingSaved.insert(m_pendingSaved.begin(), next, saved.end());
            break;
        }
        OnSaved(next->first, next->second);
    }
    // A failure ends the download that runs: it comes after what was saved.
    if (m_pendingFailure && !m_bInCallback && !m_pendingClose && m_hWnd)
        OnFailed(*std::exchange(m_pendingFailure, std::nullopt));
}
