/*
 * Builds the main window from its skin and turns notifications, window messages and dropped files
 * into actions. A click travels from Notify to DispatchClick, which offers the sender's name to a
 * chain of handlers until one accepts it; list work goes to FileListProc, panel and batch work to
 * ProcHelpers, sign-in and version replies to AccountProc. Two page numbers matter: the tab
 * layout's current item, and m_nCurPage, the function page to return to when the list fills. After
 * adding files, UpdatePage has to run before UpdateListVisibility, because the second reads the
 * page that the first may have changed.
 */
#include "pictrans/windows/mainwnd.h"

#include <cstdio>

#include "common/filehelpers.h"
#include "common/filesignature.h"
#include "common/settings.h"
#include "common/urldownloader.h"
#include "common/versiontext.h"
#include "keystone/file.h"
#include "keystone/httpaction.h"
#include "keystone/user.h"
#include "pictrans/imageproc.h"
#include "pictrans/windows/accountproc.h"
#include "pictrans/windows/apptheme.h"
#include "pictrans/windows/cgifbutton.h"
#include "pictrans/windows/feedbackwnd.h"
#include "pictrans/windows/filelistproc.h"
#include "pictrans/windows/menumsgwnd.h"
#include "pictrans/windows/msgmessagebox.h"
#include "pictrans/windows/ophistorywnd.h"
#include "pictrans/windows/prochelpers.h"
#include "pictrans/windows/settingsproc.h"
#include "pictrans/windows/warningexitwindowwnd.h"
#include "pictrans/windows/watermarkposwnd.h"
#include "pictrans/windows/windowids.h"
#include "win/findfile.h"
#include "win/tempdir.h"
#include "win/text.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::CListUI;
using DuiLib::CProgressUI;
using DuiLib::TNotifyUI;

// Typed as the base class, so a user that needs MainWnd's own methods has to cast it, as the
// drop-down menu does.
DuiLib::CWindowWnd* g_lpMainWnd = nullptr;
DuiLib::CPaintManagerUI* g_lpMainUI = nullptr;

namespace {

// Item indexes in the tab layout. StartConvert, UpdatePage and OnDropFiles test the range from the
// first to the last page, so a page added to the skin behind item 4 is ignored there until
// kLastPage follows.
constexpr int kStartPage = 0;
constexpr int kWatermarkPage = 3;
constexpr int kLastPage = 4;
// Must differ from kVersionTimer: both timers arrive in this window's HandleCustomMessage and are
// told apart by their id.
constexpr UINT_PTR kLayoutTimer = 33;
// Where the picker goes when the skin has no place for it.
constexpr POINT kPickerPlace{650, 625};

// Dialog filters: pairs of label and pattern.
constexpr wchar_t kFilterA[] =
    L"所有文件(*.*)\0*.*\0png(*.png)\0*.png\0gif(*.gif)\0*.gif\0bmp(*.bmp)\0*.bmp\0jpg(*.jpg)\0*.jpg\0"
    L"jpeg(*.jpeg)\0*.jpeg\0raf(*.raf)\0*.raf\0psd(*.psd)\0*.psd\0";
// The filter of "btnaddfile"; the one above, for "pgfcbtnaddfile", lacks the heic pair. The last
// written \0 and the literal's own terminator form the double null that ends such a list, so a new
// pair must keep its closing \0.
constexpr wchar_t kFilterB[] =
    L"所有文件(*.*)\0*.*\0png(*.png)\0*.png\0gif(*.gif)\0*.gif\0bmp(*.bmp)\0*.bmp\0jpg(*.jpg)\0*.jpg\0"
    L"jpeg(*.jpeg)\0*.jpeg\0raf(*.raf)\0*.raf\0*.psd(*.psd)\0*.psd\0*.heic(*.heic)\0*.heic\0";
constexpr wchar_t kImageFilter[] =
    L"所有(*.*)\0*.*\0png(*.png)\0*.png\0gif(*.gif)\0*.gif\0bmp(*.bmp)\0*.bmp\0jpg(*.jpg)\0*.jpg\0"
    L"jpeg(*.jpeg)\0*.jpeg\0";

// The skin's place of the watermark position picker: whenever the layout
// puts it somewhere, the picker window follows.
class PickerPlace : public CControlUI {
public:
    explicit PickerPlace(MainWnd& main) : m_main(main) {}
    void SetPos(RECT rc, bool needInvalidate) override {
        CControlUI::SetPos(rc, needInvalidate);
        // The skin creates this control before InitPicker creates the picker, so early layouts
        // find none. InitPicker makes up for that by reading this control's position itself.
        if (WatermarkposWnd* picker = m_main.GetWatermarkPosWnd())
            win::MoveWindow(picker->GetHWND(), rc.left, rc.top, WATERMARK_POS_RANGE, WATERMARK_POS_RANGE, TRUE);
    }

private:
    MainWnd& m_main;
};

// Blocks until the box is closed. DownloadCompanionApp takes a result of 1 as consent and any
// other as refusal.
int Message(HWND parent, LPCTSTR text, LPCTSTR title, int buttons) {
    MsgMessageBox box(parent, text, title, buttons);
    return static_cast<int>(box.ShowModal());
}

// A folder path without one trailing "/" (the root stays "/").
CDuiString WithoutTrailingSlash(CDuiString path) {
    if (path.GetLength() > 1 && path[path.GetLength() - 1] == L'/') path = path.Left(path.GetLength() - 1);
    return path;
}

// The installer's own extension, from the last part of its address, when it
// is a plain one ("deb", "AppImage"): the desktop's opener goes by it.
std::wstring InstallerSuffix(const CDuiString& url) {
    // Query and fragment are cut first, since either may hold dots or slashes.
    // "a/setup.tar.gz?v=1.2" becomes "a/setup.tar.gz" and gives ".gz".
    std::wstring path = url.str().substr(0, url.str().find_first_of(L"?#"));
    const size_t slash = path.rfind(L'/');
    const size_t dot = path.rfind(L'.');
    // A dot before the last slash belongs to a folder: in "v1.2/setup" the dot is at 2 and the
    // slash at 4, so there is no suffix.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return L"";
    const std::wstring ext = path.substr(dot + 1);
    // The suffix becomes part of a local file name, so a long one or one with other characters
    // than ASCII letters and digits is dropped and the file simply gets none.
    if (ext.empty() || ext.size() > 10) return L"";
    for (wchar_t c : ext)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))) return L"";
    return L"." + ext;
}

// Takes a copy because MakeLower changes the string in place. It tests for the prefix only; which
// button was meant is left to ProcHelpers::SelectPositionButton.
bool IsPositionButton(CDuiString name) {
    name.MakeLower();
    return name.Find(L"pgawbtnpos") == 0;
}

// An empty path stands for a file that could not be created, so callers can clean up without
// checking first. A failed removal is ignored.
void RemoveFile(const std::wstring& path) {
    if (!path.empty()) std::remove(win::ToUtf8(path).c_str());
}

}  // namespace

MainWnd::MainWnd() {
    g_lpMainWnd = this;
    g_lpMainUI = &m_PaintManager;
}

// Defined here and not in the header, because the unique_ptr members need the full types of
// AccountProc and WatermarkposWnd to delete them.
MainWnd::~MainWnd() = default;

// The base call comes first, and the tab pages are looked up before UpdateListVisibility: without
// m_lpTabPages, GetCurPage gives -1 and the list would show on the start page.
void MainWnd::InitWindow() {
    WindowImplBase::InitWindow();
    // Dropped files and copied data need no filter to pass here.
    win::DragAcceptFiles(m_hWnd, TRUE);
    AppTheme::Instance().StyleMainWnd(&m_PaintManager);
    SetIcon(IDI_PROGRAM_SMALL);
    m_lpAccountProc = std::make_unique<AccountProc>(&m_PaintManager);
    m_lpAccountProc->Start();
    InitTabPages();
    SettingsProc(this, &m_PaintManager).LoadAll();
    UpdateListVisibility();
    win::SetWindowLongW(m_hWnd, GWL_STYLE, win::GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_MAXIMIZEBOX);
    if (CControlUI* version = m_PaintManager.FindControl(L"logoversion")) version->SetText(GetVersionText());
    // An address that is not set hides what would open it.
    if (AppTheme::Instance().GetCompanionUrl().IsEmpty())
        if (CControlUI* companion = m_PaintManager.FindControl(L"horzgifapp")) companion->SetVisible(false);
    if (AppTheme::Instance().GetMakerPageUrl().IsEmpty())
        if (CControlUI* page = m_PaintManager.FindControl(L"mainoptmp")) page->SetVisible(false);
    InitPicker();
    // FitLayout compares widths that the layout must have computed, so it waits for a timer
    // instead of running during creation.
    win::SetTimer(m_hWnd, kLayoutTimer, 100);
}

// GetInterface returns an untyped pointer, null when the control is of another class; only then is
// the cast skipped. With a null m_lpTabPages the window still works, but pages do not switch and
// StartConvert runs nothing.
void MainWnd::InitTabPages() {
    CControlUI* tabs = m_PaintManager.FindControl(L"tabfunctions");
    m_lpTabPages = tabs ? static_cast<DuiLib::CTabLayoutUI*>(tabs->GetInterface(L"TabLayout")) : nullptr;
    if (!m_lpTabPages) Message(m_hWnd, L"m_lpTabPages==NULL", L"", 1);
}

void MainWnd::InitPicker() {
    m_lpWmPosWnd = std::make_unique<WatermarkposWnd>();
    if (!m_lpWmPosWnd->Create(m_hWnd, L"", UI_WNDSTYLE_CHILD, 0)) return;
    // The layout may already have placed the skin's control while there was no picker to move. Its
    // position counts only when it has a width; otherwise the fixed place is used.
    POINT at = kPickerPlace;
    if (CControlUI* place = m_PaintManager.FindControl(L"pgawposarea"); place && place->GetWidth() > 0)
        at = POINT{place->GetPos().left, place->GetPos().top};
    win::MoveWindow(m_lpWmPosWnd->GetHWND(), at.x, at.y, WATERMARK_POS_RANGE, WATERMARK_POS_RANGE, TRUE);
    ShowPicker(true);
    ShowPicker(false);
}

// Does nothing until InitPicker has made the picker, so page changes may call it at any time.
void MainWnd::ShowPicker(bool show) {
    if (m_lpWmPosWnd) m_lpWmPosWnd->ShowWindow(show, false);
}

// The settings are saved here, while the controls that SettingsProc reads through the paint
// manager still exist. With handled left FALSE, the base class goes on with its own handling of
// the destruction.
LRESULT MainWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    SettingsProc(this, &m_PaintManager).Save();
    win::PostQuitMessage(0);
    handled = FALSE;
    return 0;
}

// handled stays FALSE in each branch, so these messages also reach the default handling after the
// work here.
LRESULT MainWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    switch (msg) {
    case WM_TIMER:
        if (wParam == kVersionTimer && m_lpAccountProc) {
            m_lpAccountProc->OnTimer(wParam, lParam);
        } else if (wParam == kLayoutTimer) {
            // Window timers repeat until killed; this one is meant to fire once, as a second
            // FitLayout would measure the widths that the first one set.
            win::KillTimer(m_hWnd, kLayoutTimer);
            FitLayout();
        }
        break;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        break;
    case WM_NEWEST_VERSION_REPLY:
    case WM_USER_INFO_REPLY:
    case WM_PACKAGE_SAVED:
        if (m_lpAccountProc) m_lpAccountProc->HandleHttpMessage(msg, wParam, lParam);
        break;
    case WM_FILELIST_REFRESH:
        HandleListMessage(msg, wParam, lParam, handled);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT MainWnd::HandleListMessage(UINT msg, WPARAM, LPARAM, BOOL&) {
    if (msg != WM_FILELIST_REFRESH) return 0;
    FileListProc::RefreshHandled();
    if (CControlUI* list = GetFileList()) {
        list->NeedUpdate();
        list->Invalidate();
    }
    return 0;
}

// The window's own reaction comes before the base class's. msg.pSender may be null, which gives an
// empty name that matches no control.
void MainWnd::Notify(TNotifyUI& msg) {
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (msg.sType == DUI_MSGTYPE_TEXTCHANGED) {
        ProcHelpers().OnTextChanged(name);
    } else if (msg.sType == DUI_MSGTYPE_CLICK) {
        DispatchClick(msg);
    } else if (msg.sType == DUI_MSGTYPE_VALUECHANGED || msg.sType == DUI_MSGTYPE_VALUECHANGED_MOVE) {
        UpdateSliderLabel(msg.pSender);
    }
    WindowImplBase::Notify(msg);
}

// The order is part of the behaviour: the first handler that returns true ends the chain. Row
// buttons are followed by UpdatePage, as a removal may have emptied the list; page options by
// UpdateListVisibility, as the list is hidden on the start page.
void MainWnd::DispatchClick(TNotifyUI& msg) {
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name.CompareNoCase(L"gifadownloadgifapp") == 0) {
        DownloadCompanionApp();
    } else if (OnRowButtons(msg.pSender, name)) {
        UpdatePage();
    } else if (OnPageOption(name)) {
        UpdateListVisibility();
    } else if (!OnWindowButtons(name) && !OnFileButtons(name)) {
        OnPageButtons(name);
    }
}

// True means that the name was a row button, even when there was nothing to open: a row without a
// converted file gives an empty path, and the click still ends here.
bool MainWnd::OnRowButtons(CControlUI* sender, const CDuiString& name) {
    if (name.CompareNoCase(L"pgfclsbtnopenfile") == 0) {
        const CDuiString path = FileListProc().GetConvertedFileOfButton(sender);
        if (!path.IsEmpty())
            win::ShellExecuteW(m_hWnd, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
    } else if (name.CompareNoCase(L"pgfclsbtnopenfolder") == 0) {
        const CDuiString path = FileListProc().GetConvertedFileOfButton(sender);
        if (path.IsEmpty()) return true;
        win::ShellExecuteW(m_hWnd, nullptr, L"explorer", L"/select, " + path, nullptr, SW_SHOW);
    } else if (name.CompareNoCase(L"pgfclsbtndeletefile") == 0) {
        FileListProc files;
        files.RemoveRowOfButton(sender);
        // With the last row gone the start page is selected at once. The UpdatePage in
        // DispatchClick then finds page 0 and no rows, marks the format option and hides the
        // picker. m_nCurPage is kept, so the next file added leads back to the same function page.
        if (files.GetCount() == 0 && m_lpTabPages) {
            m_lpTabPages->SelectItem(kStartPage);
            UpdateListVisibility();
        }
    } else {
        return false;
    }
    return true;
}

// "mainoptmp" opens a web page and selects no tab, so SelectPage returns 0 for it and the click
// passes through the remaining handlers, none of which knows the name.
bool MainWnd::OnPageOption(const CDuiString& name) { return SelectPage(name) == 1; }

bool MainWnd::OnWindowButtons(const CDuiString& name) {
    if (name.CompareNoCase(L"btnlogin") == 0) {
        if (User::GetInstance()->IsUnlog()) m_lpAccountProc->ShowLogin();
        else m_lpAccountProc->ShowUserInfo();
    } else if (name.CompareNoCase(L"btnmenu") == 0) {
        ShowMenu();
    } else if (name.CompareNoCase(L"btnmin") == 0) {
        win::ShowWindow(m_hWnd, SW_MINIMIZE);
    } else if (name.CompareNoCase(L"btnmax") == 0) {
        win::ShowWindow(m_hWnd, win::IsZoomed(m_hWnd) ? SW_RESTORE : SW_SHOWMAXIMIZED);
    } else if (name.CompareNoCase(L"closebtnss") == 0) {
        AskExit();
    } else {
        return false;
    }
    return true;
}

// The names are compared as the skin spells them, "btnaddfloder" included, so a change has to be
// made in both places. A cancelled folder dialog returns true: the click was handled, with nothing
// changed.
bool MainWnd::OnFileButtons(const CDuiString& name) {
    if (name.CompareNoCase(L"pgfcbtnaddfile") == 0) {
        AddFilesFromDialog(kFilterA);
    } else if (name.CompareNoCase(L"btnaddfile") == 0) {
        AddFilesFromDialog(kFilterB);
    } else if (name.CompareNoCase(L"btnstartconvert") == 0) {
        // The button stays disabled until StartConvert returns, so that it cannot start a second
        // run during the first.
        EnableControl(name, false);
        StartConvert();
        EnableControl(name, true);
    } else if (name.CompareNoCase(L"btnaddfloder") == 0) {
        const CDuiString folder = BrowseForFolder();
        if (folder.IsEmpty()) return true;
        FileListProc().AddFolder(folder);
        UpdatePage();
        UpdateListVisibility();
    } else if (name.CompareNoCase(L"btnclearlist") == 0) {
        FileListProc().Clear();
    } else if (name.CompareNoCase(L"btnsaveto") == 0) {
        const CDuiString folder = BrowseForFolder();
        if (folder.IsEmpty()) return true;
        // The text on the window and the stored setting get the same form: "/data/out/" is kept as
        // "/data/out", while "/" remains "/".
        const CDuiString stored = WithoutTrailingSlash(folder);
        ProcHelpers().SetSavePathText(stored);
        CommonSettings().SetSavePath(stored);
    } else {
        return false;
    }
    return true;
}

// Last in the chain, so DispatchClick does not use the result. Buttons that need one call are in
// the table; those that need a dialog or the name itself follow it.
bool MainWnd::OnPageButtons(const CDuiString& name) {
    ProcHelpers page;
    struct Action {
        const wchar_t* button;
        void (*act)(ProcHelpers&);
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers; the
    // ProcHelpers object is therefore passed in.
    static const Action actions[] = {
        {L"optradpgcsssnormal", [](ProcHelpers& p) { p.ShowResizePanel(0); }},
        {L"optradpgcssscustom", [](ProcHelpers& p) { p.ShowResizePanel(1); }},
        {L"optradpgcsssratio", [](ProcHelpers& p) { p.ShowResizePanel(2); }},
        {L"optradpgawword", [](ProcHelpers& p) { p.ShowWatermarkPanel(0); }},
        {L"optradpgawimage", [](ProcHelpers& p) { p.ShowWatermarkPanel(1); }},
        {L"pgawimagefontsizeup", [](ProcHelpers& p) { p.IncreaseFontSize(); }},
        {L"pgawimagefontsizedown", [](ProcHelpers& p) { p.DecreaseFontSize(); }},
        {L"pgawimagehorzmarginup", [](ProcHelpers& p) { p.IncreaseHorzMargin(); }},
        {L"pgawimagehorzmargindown", [](ProcHelpers& p) { p.DecreaseHorzMargin(); }},
        {L"pgawimagevertmarginup", [](ProcHelpers& p) { p.IncreaseVertMargin(); }},
        {L"pgawimagevertmargindown", [](ProcHelpers& p) { p.DecreaseVertMargin(); }},
    };
    for (const Action& action : actions) {
        if (name.CompareNoCase(action.button) == 0) {
            action.act(page);
            return true;
        }
    }
    if (name.CompareNoCase(L"pgawimagebrowse") == 0) {
        const CDuiString chosen = OpenFileDialog(kImageFilter, m_hWnd);
        if (!chosen.IsEmpty()) page.SetWatermarkImage(WithoutTrailingSlash(chosen));
        return true;
    }
    if (IsPositionButton(name)) {
        page.SelectPositionButton(name);
        return true;
    }
    return false;
}

// Each chosen file is added as the dialog gives it; the pages follow after
// each one.
void MainWnd::AddFilesFromDialog(LPCWSTR filter) {
    // The chosen paths come as a list, so that a name with a line feed stays
    // one name.
    const auto chosen = DuiLib::desktop::ChooseFiles(m_hWnd, DuiLib::desktop::ParseDialogFilter(filter), 0, true);
    // A cancelled dialog gives an empty list and the loop does nothing. The first file added on
    // the start page makes UpdatePage switch to the remembered function page.
    FileListProc files;
    for (const std::wstring& path : chosen) {
        files.AddFile(CDuiString(path));
        UpdatePage();
        UpdateListVisibility();
    }
}

// Gives -1 without a tab layout, a value outside the page range, so callers that test the range do
// nothing.
int MainWnd::GetCurPage() const { return m_lpTabPages ? m_lpTabPages->GetCurSel() : -1; }

CControlUI* MainWnd::GetFileList() { return m_PaintManager.FindControl(kFileListName); }

bool MainWnd::HasListRows() {
    CControlUI* c = GetFileList();
    auto* list = c ? static_cast<CListUI*>(c->GetInterface(L"List")) : nullptr;
    return list && list->GetCount() > 0;
}

// The page shown decides, not m_nCurPage. Page 2 resizes and page 3 adds the watermark; 0, 1 and 4
// convert the format, and -1 runs nothing.
int MainWnd::StartConvert() {
    const int page = GetCurPage();
    ProcHelpers run;
    if (page == 2) run.ChangeSize();
    else if (page == kWatermarkPage) run.AddWatermark();
    else if (page >= kStartPage && page <= kLastPage) run.ConvertFormat();
    return 0;
}

int MainWnd::SelectPage(const CDuiString& name) {
    if (name.CompareNoCase(L"mainoptmp") == 0) {
        ShowPicker(false);
        const CDuiString url = AppTheme::Instance().GetMakerPageUrl();
        if (!url.IsEmpty()) win::ShellExecuteW(nullptr, nullptr, url, nullptr, nullptr, SW_SHOWNORMAL);
        return 0;
    }
    struct Choice {
        const wchar_t* option;
        int page;
    };
    // m_nCurPage takes the option's page even when the start page is shown instead. With an empty
    // list, "mainoptfc" shows page 0 but remembers 1, and the first file added then brings up page
    // 1.
    const Choice choices[] = {{L"mainoptfc", 1}, {L"mainoptcs", 2}, {L"mainoptaw", 3}, {L"mainoptheicc", 4}};
    for (const Choice& choice : choices) {
        if (name.CompareNoCase(choice.option) != 0) continue;
        // Only the format option looks at the list: the others show their
        // page with an empty list too.
        const int page = choice.page == 1 && !HasListRows() ? kStartPage : choice.page;
        if (m_lpTabPages) m_lpTabPages->SelectItem(page);
        m_nCurPage = choice.page;
        ShowPicker(choice.page == kWatermarkPage);
        return 1;
    }
    return 0;
}

// Moves between the start page and the function pages by whether the list has rows. Example: the
// last row is deleted on the watermark page, so page 0 is shown while m_nCurPage stays 3; the next
// file added finds page 0 with rows, selects page 3 again and shows the picker.
void MainWnd::UpdatePage() {
    if (!m_lpTabPages) return;
    const int current = GetCurPage();
    const bool rows = FileListProc().GetCount() > 0;
    ProcHelpers page;
    if (current == kStartPage) {
        if (rows) {
            m_lpTabPages->SelectItem(m_nCurPage);
            page.SelectMainOption(m_nCurPage);
            ShowPicker(m_nCurPage == kWatermarkPage);
        } else {
            page.SelectMainOption(1);
            ShowPicker(false);
        }
    } else if (current > kStartPage && current <= kLastPage) {
        ShowPicker(current == kWatermarkPage);
        if (!rows) {
            m_lpTabPages->SelectItem(kStartPage);
            page.SelectMainOption(0);
        } else {
            m_lpTabPages->SelectItem(m_nCurPage);
            page.SelectMainOption(m_nCurPage);
        }
    }
}

void MainWnd::UpdateListVisibility() {
    if (CControlUI* list = GetFileList())
        list->SetAttribute(L"visible", GetCurPage() == kStartPage ? L"false" : L"true");
}

void MainWnd::EnableControl(LPCTSTR name, bool enable) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(enable);
}

// Takes files in the order of the drop until one is refused; those before it stay in the list.
// Outside the known pages nothing is read, but the drop handle is released in either case.
void MainWnd::OnDropFiles(HDROP drop) {
    const int page = GetCurPage();
    if (page >= kStartPage && page <= kLastPage) {
        FileListProc files;
        for (UINT i = 0;; ++i) {
            // The whole name, however long.
            const UINT length = win::DragQueryFileW(drop, i, nullptr, 0);
            if (length == 0) break;
            // The reported length leaves out the terminating null, which the call still writes: a
            // name of 12 characters needs a buffer of 13. The resize then cuts the string to what
            // was copied.
            std::wstring name(length + 1, L'\0');
            name.resize(win::DragQueryFileW(drop, i, name.data(), length + 1));
            if (name.empty()) break;
            // The first file that does not fit ends the drop.
            if (!ImageProc::IsSupportedFile(CDuiString(name), GetCurPage() == 4)) break;
            // The attributes are compared as a whole, so a folder, which carries the directory
            // attribute, ends the drop here.
            if (win::GetFileAttributes(name) != FILE_ATTRIBUTE_ARCHIVE) break;
            files.AddFile(CDuiString(name));
            UpdatePage();
            UpdateListVisibility();
        }
    }
    win::DragFinish(drop);
}

// Adapts the window to small sizes once after creation. With any of the four controls missing it
// changes nothing, the list's height included.
void MainWnd::FitLayout() {
    CControlUI* list = GetFileList();
    CControlUI* top = m_PaintManager.FindControl(L"horzmaintopgroupbtns");
    CControlUI* area = m_PaintManager.FindControl(L"horzmainrm");
    CControlUI* bottom = m_PaintManager.FindControl(L"vertmainbottomgroupbtns");
    if (!list || !top || !area || !bottom) return;
    const int topWidth = top->GetPos().right - top->GetPos().left;
    const int areaWidth = area->GetPos().right - area->GetPos().left;
    // A top group wider than its area is narrowed together with the list: 900 in an area of 800
    // gives both a width of 740.
    if (topWidth > areaWidth) {
        const CDuiString width(std::to_wstring(areaWidth - 60));
        top->SetAttribute(L"width", width);
        list->SetAttribute(L"width", width);
    }
    if (win::GetSystemMetrics(SM_CYSCREEN) < 800) list->SetAttribute(L"height", L"200");
}

void MainWnd::UpdateSliderLabel(CControlUI* sender) {
    if (!sender) return;
    const CDuiString name = sender->GetName();
    // Only these two sliders have a label. For other senders label is null, so no target is looked
    // up and the method returns below.
    const wchar_t* label = name.CompareNoCase(L"pgfcslrProgress") == 0   ? L"pgfclblslidervalue"
                           : name.CompareNoCase(L"pgheslrProgress") == 0 ? L"pghelblslidervalue"
                                                                         : nullptr;
    auto* slider = static_cast<CProgressUI*>(sender->GetInterface(L"Progress"));
    CControlUI* target = label ? m_PaintManager.FindControl(label) : nullptr;
    if (!slider || !target) return;
    CDuiString text;
    text.Format(L"%d", slider->GetValue());
    target->SetText(text);
}

// The companion program's installer: downloaded into a new file of the
// private temporary folder and handed to the desktop's opener only when the
// project's signing key signed it.
void MainWnd::DownloadCompanionApp() {
    const CDuiString url = AppTheme::Instance().GetCompanionUrl();
    if (url.IsEmpty()) return;
    const std::wstring folder = win::PrivateTempDir();
    const std::wstring target =
        folder.empty() ? std::wstring() : win::CreateUniqueFile(folder, L"downloadgiftmp-", InstallerSuffix(url));
    // A missing folder or file leaves target empty, and the test stops before a download is tried.
    // Both failures share one message, and RemoveFile accepts the empty path.
    if (target.empty() || UrlDownloader().Download(url, target) != 0) {
        RemoveFile(target);
        Message(m_hWnd, L"下载gif软件失败!", L"错误", 3);
        return;
    }
    if (!FileExists(target)) {
        Message(m_hWnd, L"下载gif软件出错!", L"错误", 3);
        return;
    }
    if (Message(m_hWnd, L"下载成功，是否安装gif软件", L"", 3) != 1) {
        RemoveFile(target);
        return;
    }
    // The signature is fetched only after the user agreed to install. It gets its own new file,
    // and the && chain verifies only when that file was made and its download succeeded.
    const std::wstring signature = win::CreateUniqueFile(folder, L"downloadgiftmp-", L".sig");
    const bool signedByUs = !signature.empty() && UrlDownloader().Download(url + L".sig", signature) == 0 &&
                            VerifyFileSignature(target, signature, ProgramSigningKeyPath());
    // Removed before the result is looked at, so the signature file is left behind on neither
    // path.
    RemoveFile(signature);
    if (!signedByUs) {
        RemoveFile(target);
        Message(m_hWnd, L"安装包没有有效的签名，已停止安装。", L"错误", 1);
        return;
    }
    // The installer is not removed here, since the program that opens it may still be reading it
    // after this call returns.
    win::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void MainWnd::ShowMenu() {
    if (CControlUI* button = m_PaintManager.FindControl(L"btnmenu")) MenuMsgWnd::Open(m_hWnd, button->GetPos());
}

// The window lives on the stack, which works because ShowModal returns only when it has been
// closed.
void MainWnd::ShowHistory() {
    OphistoryWnd history;
    if (!history.Create(m_hWnd, L"文件列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE)) return;
    history.CenterWindow();
    win::BringWindowToTop(history.GetHWND());
    history.ShowModal();
}

void MainWnd::ShowFeedback() { FeedbackWnd::Open(); }

void MainWnd::ShowAboutPage() {
    const CDuiString url = AppTheme::Instance().GetHomeUrl();
    if (!url.IsEmpty()) File::OpenFileBySystem(url.str());
}

// The reply comes back through HandleCustomMessage to the account
// controller.
void MainWnd::CheckUpdate() {
    HttpAction::GetInstance()->GetNewestVersion(m_hWnd, WM_NEWEST_VERSION_REPLY, HttpAction::Manual);
}

// Only the two known results act; dismissing the question in another way leaves the program
// running. Closing the window leads to OnDestroy, which saves the settings.
void MainWnd::AskExit() {
    WarningExitWindowWnd question;
    if (!question.Create(m_hWnd, L"提示", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE)) return;
    question.CenterWindow();
    const UINT result = question.ShowModal();
    if (result == ID_EXIT_MINIMIZE) win::ShowWindow(m_hWnd, SW_SHOWMINIMIZED);
    else if (result == ID_EXIT_QUIT) Close(1);
}

// Called for class names in the skin while it is being loaded, before InitWindow runs, so a
// control made here cannot count on the members that InitWindow sets. Names not known here go to
// the base class.
CControlUI* MainWnd::CreateControl(LPCTSTR pstrClass) {
    const CDuiString kind(pstrClass);
    if (kind.CompareNoCase(L"GifButton") == 0) return new CGifButton;
    if (kind.CompareNoCase(L"WatermarkPosPlace") == 0) return new PickerPlace(*this);
    return WindowImplBase::CreateControl(pstrClass);
}
