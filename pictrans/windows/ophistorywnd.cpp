/*
 * Lists the images in the save folder and lets the user open, locate, delete or rename each one.
 * InitWindow scans the folder into m_arrFiles, then FillList turns the image names into rows. From
 * then on the rows carry the state: each keeps its file's full path as user data, and a clicked
 * button is traced back to its row to find the file. Delete and rename change the file first and
 * the row only after that succeeded, so the list follows the disk.
 */
#include "pictrans/windows/ophistorywnd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "common/folderlist.h"
#include "common/pathsplit.h"
#include "common/settings.h"
#include "keystone/file.h"
#include "pictrans/imageproc.h"
#include "pictrans/windows/entertext.h"
#include "pictrans/windows/msgmessagebox.h"
#include "pictrans/windows/windowids.h"
#include "win/errors.h"
#include "win/fileops.h"
#include "win/findfile.h"
#include "win/text.h"

using DuiLib::CContainerUI;
using DuiLib::CControlUI;
using DuiLib::CDialogBuilder;
using DuiLib::CDuiString;
using DuiLib::CListUI;
using DuiLib::TNotifyUI;

namespace {

constexpr const wchar_t* kRowTemplate = L"fileophistoryitem.xml";
constexpr const wchar_t* kNameLabel = L"fohistorylblfilename";

// Null comes back for a null row, for a control that is no container and for an unknown name, so
// callers can chain it without checks of their own.
CControlUI* Child(CControlUI* row, LPCTSTR name) {
    auto* box = row ? static_cast<CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
    return box ? box->FindSubControl(name) : nullptr;
}

void SetChildText(CControlUI* row, LPCTSTR name, const CDuiString& text) {
    if (CControlUI* c = Child(row, name)) c->SetText(text);
}

// The day the file was made, in coordinated universal time; where the file
// system keeps no creation time, the day its contents last changed.
// 1601-01-01 (the first day of Windows file times) when it cannot be read.
CDuiString CreationDate(const CDuiString& path) {
    int year = 1601, month = 1, day = 1;
    struct statx st {};
    if (statx(AT_FDCWD, win::ToUtf8(path.str()).c_str(), 0, STATX_BTIME | STATX_MTIME, &st) == 0) {
        // The returned mask tells whether the file system supplied a creation time; without that
        // bit the field holds no usable value.
        const time_t secs = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
        struct tm utc {};
        if (gmtime_r(&secs, &utc)) {
            // struct tm counts years from 1900 and months from 0: 124, 2 and 5 become 2024-03-05.
            year = utc.tm_year + 1900;
            month = utc.tm_mon + 1;
            day = utc.tm_mday;
        }
    }
    CDuiString text;
    text.Format(L"%04d-%02d-%02d", year, month, day);
    return text;
}

void ShowError(HWND owner, const CDuiString& text) {
    MsgMessageBox box(owner, text, L"", 1);
    box.ShowModal();
}

}  // namespace

OphistoryWnd::OphistoryWnd() = default;

OphistoryWnd::~OphistoryWnd() { FreeNames(); }

// m_arrFiles holds bare pointers to strings that this window owns. Emptying the array does not
// free them, so they are deleted first.
void OphistoryWnd::FreeNames() {
    for (int i = 0; i < m_arrFiles.GetSize(); ++i) delete static_cast<CDuiString*>(m_arrFiles.GetAt(i));
    m_arrFiles.Empty();
}

void OphistoryWnd::InitWindow() {
    WindowImplBase::InitWindow();
    CControlUI* list = m_PaintManager.FindControl(L"fohistoryList_records");
    // Stays null if the skin has no such list, and FillList then adds nothing.
    m_pList = list ? static_cast<CListUI*>(list->GetInterface(L"List")) : nullptr;
    ScanSaveFolder();
    FillList();
}

LRESULT OphistoryWnd::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

// Gives -1 when no save folder is set or it is not an existing directory. The old names are freed
// before those checks, so a failed scan leaves an empty array, not a stale one.
int OphistoryWnd::ScanSaveFolder() {
    FreeNames();
    CDuiString folder;
    CommonSettings().GetSavePath(folder);
    if (folder.IsEmpty()) return -1;
    // Later code joins folder and name directly, so the separator has to be there.
    AppendBackslash(folder);
    m_strFolder = folder;
    const DWORD attributes = win::GetFileAttributes(folder.str());
    if (attributes == win::INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return -1;
    ListFolderFiles(folder, m_arrFiles);
    // Newest names of a numbered series first: descending by character.
    void** names = m_arrFiles.GetData();
    // Only the pointers are moved. Comparing b with a puts the larger string first, so 0010.png
    // comes before 0009.png.
    std::stable_sort(names, names + m_arrFiles.GetSize(), [](void* a, void* b) {
        return static_cast<CDuiString*>(b)->str() < static_cast<CDuiString*>(a)->str();
    });
    return 0;
}

// Decides which files get a row; other files stay in m_arrFiles but are passed over by FillList.
bool OphistoryWnd::IsListedImage(const CDuiString& name) {
    const std::wstring ext = File::Extension(name.str());
    for (const wchar_t* listed : {L"jpg", L"png", L"gif", L"jpeg", L"bmp"})
        if (ext == listed) return true;
    return false;
}

void OphistoryWnd::FillList() {
    if (!m_pList) return;
    m_pList->RemoveAll();
    for (int i = 0; i < m_arrFiles.GetSize(); ++i) {
        const CDuiString& name = *static_cast<CDuiString*>(m_arrFiles.GetAt(i));
        if (!IsListedImage(name)) continue;
        const CDuiString path = m_strFolder + name;
        CDialogBuilder builder;
        CControlUI* row = builder.Create(kRowTemplate, nullptr, nullptr, &m_PaintManager);
        // A row that cannot be built ends the filling; the rows added so far remain.
        if (!row) return;
        // The list owns a row only once Add has succeeded, so a refused one is deleted here.
        if (!m_pList->Add(row)) {
            delete row;
            return;
        }
        // The button handlers read the path from here, not from the label, which shows the bare
        // name.
        row->SetUserData(path);
        if (CControlUI* label = Child(row, kNameLabel)) {
            label->SetText(name);
            label->SetToolTip(path);
        }
        SetChildText(row, L"fohistorylbloptype", L"转换");
        SetChildText(row, L"fohistorylblopdate", CreationDate(path));
        const MediaSize size = ImageProc::GetMediaSize(path);
        CDuiString pixels;
        pixels.Format(L"%d x %d", size.width, size.height);
        SetChildText(row, L"fohistorylblimagesize", pixels);
    }
}

void OphistoryWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
        const CDuiString name = msg.pSender->GetName();
        if (name.CompareNoCase(L"fohistorybtnopenfile") == 0) OnOpenFile(msg.pSender);
        else if (name.CompareNoCase(L"fohistorybtnopenfolder") == 0) OnOpenFolder(msg.pSender);
        else if (name.CompareNoCase(L"fohistorybtndeletefile") == 0) OnDeleteFile(msg.pSender);
        else if (name.CompareNoCase(L"fohistorybtnmodifyname") == 0) OnRename(msg.pSender);
    }
    WindowImplBase::Notify(msg);
}

// Relies on the row template's nesting: the button's parent is a box and the box's parent is the
// row. The index test turns down a control that is not a row of this list.
CControlUI* OphistoryWnd::GetRowOfButton(CControlUI* button) const {
    CControlUI* box = button ? button->GetParent() : nullptr;
    CControlUI* row = box ? box->GetParent() : nullptr;
    return row && m_pList && m_pList->GetItemIndex(row) >= 0 ? row : nullptr;
}

CDuiString OphistoryWnd::GetRowFilePath(CControlUI* button) const {
    CControlUI* row = GetRowOfButton(button);
    return row ? row->GetUserData() : CDuiString();
}

void OphistoryWnd::RemoveRow(CControlUI* button) {
    // A row is found only when m_pList is set, so the pointer needs no test of its own.
    if (CControlUI* row = GetRowOfButton(button)) m_pList->Remove(row);
}

void OphistoryWnd::OnOpenFile(CControlUI* button) {
    const CDuiString path = GetRowFilePath(button);
    if (!path.IsEmpty()) win::ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

void OphistoryWnd::OnOpenFolder(CControlUI* button) {
    const CDuiString path = GetRowFilePath(button);
    if (path.IsEmpty()) return;
    // The /select switch makes Explorer show the folder with the file marked instead of opening
    // the file.
    const CDuiString parameters = L"/select, " + path;
    win::ShellExecuteW(nullptr, nullptr, L"explorer", parameters, nullptr, SW_SHOW);
}

void OphistoryWnd::OnDeleteFile(CControlUI* button) {
    // Anything but Yes, including a closed box, keeps the file.
    if (win::MessageBoxW(m_hWnd, L"确定要删除文件吗", L"提醒", MB_YESNO | MB_ICONWARNING) != IDYES) return;
    const CDuiString path = GetRowFilePath(button);
    // A file that is already gone leaves nothing to keep a row for.
    if (!path.IsEmpty() && !win::DeleteFileW(path.str()) && win::GetLastError() != ERROR_FILE_NOT_FOUND) {
        ShowError(m_hWnd, L"删除文件失败：文件可能正在使用，或没有删除它的权限。");
        return;
    }
    RemoveRow(button);
}

// Asks for a new stem, moves the file within its folder and then brings the row up to date. The
// extension is not offered for editing: for a.jpg the user edits "a", and entering "b" gives
// b.jpg.
void OphistoryWnd::OnRename(CControlUI* button) {
    CControlUI* row = GetRowOfButton(button);
    CControlUI* label = Child(row, kNameLabel);
    if (!label) return;
    // Needs no null test, since Child finds no label for a null row.
    const CDuiString oldPath = row->GetUserData();
    const CDuiString oldName = FileNameOf(oldPath);
    CDuiString stem, ext;
    SplitExtension(oldName, stem, ext);

    EnterText dlg;
    if (!dlg.Create(m_hWnd, L"列表", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE)) return;
    dlg.CenterWindow();
    dlg.SetInitialText(stem);
    if (dlg.ShowModal() != ID_ENTERTEXT_OK) return;

    CDuiString newName = dlg.m_strText;
    // Testing for the dot keeps a name without an extension from gaining a trailing one.
    if (oldName.ReverseFind(L'.') >= 0) newName += CDuiString(L".") + ext;
    // An unchanged name ends here, before a move onto itself is tried.
    if (newName == oldName) return;
    const CDuiString newPath = FolderOf(oldPath) + newName;
    if (!win::MoveFileW(oldPath.str(), newPath.str())) {
        const DWORD error = win::GetLastError();
        if (error == ERROR_ALREADY_EXISTS)
            ShowError(m_hWnd, CDuiString(L"已有名为“") + newName + L"”的文件，请换一个名称。");
        else if (error == ERROR_FILE_NOT_FOUND)
            ShowError(m_hWnd, L"重命名失败：文件已不存在。");
        else
            ShowError(m_hWnd, L"重命名失败：文件可能正在使用，或没有修改它的权限。");
        return;
    }
    // Label, tooltip and user data change together; with the old path left in the user data, the
    // row's buttons would look for a file that has moved. The row keeps its place, as nothing is
    // sorted again.
    label->SetText(newName);
    label->SetToolTip(newPath);
    row->SetUserData(newPath);
}
