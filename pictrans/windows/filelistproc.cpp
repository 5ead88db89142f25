/*
 * Uses the rows of the list control as the store for the files to convert: labels hold each file's
 * data, and later calls find a label by name to read or change it. A helper keeps nothing but
 * pointers taken from the main window's globals, so separate helpers see the same rows. A missing
 * list, row or label makes the methods do nothing or return an empty value. The one state outside
 * the controls is a process-wide flag that AddFile sets and RefreshHandled clears.
 */
#include "pictrans/windows/filelistproc.h"

#include <sys/stat.h>

#include <atomic>
#include <memory>

#include "common/folderlist.h"
#include "common/pathsplit.h"
#include "pictrans/windows/mainwnd.h"
#include "pictrans/windows/msgmessagebox.h"
#include "pictrans/windows/windowids.h"
#include "win/text.h"

using DuiLib::CContainerUI;
using DuiLib::CControlUI;
using DuiLib::CDialogBuilder;
using DuiLib::CDuiString;
using DuiLib::CLabelUI;
using DuiLib::CListUI;

namespace {

constexpr const wchar_t* kRowTemplate = L"FileListItem.xml";
constexpr const wchar_t* kNameLabel = L"pgfclslblitemfilename";
constexpr const wchar_t* kPixelSizeLabel = L"pgfclslblitemfilewh";
constexpr const wchar_t* kByteSizeLabel = L"pgfclslblitemfilesize";
constexpr const wchar_t* kFullPathLabel = L"pgfclslblitemfullfilename";
constexpr const wchar_t* kStatusLabel = L"pgfclslblitemstatus";
constexpr const wchar_t* kOutputLabel = L"pgfclslblitemConvertedfullfilename";
constexpr const wchar_t* kNameHeader = L"pgfces_header_name_filename";

struct RowStatus {
    const wchar_t* text;
    DWORD color;
};
// SetStatus uses the status as an index here, so the order must match kRowWaiting (0),
// kRowConverted (1) and kRowFailed (2). A new status needs an entry here and a wider range test
// there. The colours are ARGB with full opacity.
const RowStatus kStatuses[] = {
    {L"等待转换", 0xFFCCCCCC},
    {L"转换成功", 0xFF00C4B3},
    {L"转换失败", 0xFFF44545},
};

CControlUI* Child(CControlUI* row, LPCTSTR name) {
    // GetInterface yields null for a control that is no container, so a null row and a plain
    // control both end as null, just like an unknown name.
    auto* box = row ? static_cast<CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
    return box ? box->FindSubControl(name) : nullptr;
}

void SetChildText(CControlUI* row, LPCTSTR name, const CDuiString& text) {
    if (CControlUI* c = Child(row, name)) c->SetText(text);
}

// The byte count of a file; 0 when it cannot be read. Sizes past 2 GiB
// are counted as they are.
long long FileBytes(const CDuiString& path) {
    struct stat st {};
    // A folder or any other entry that is not a regular file also counts as 0.
    if (stat(win::ToUtf8(path.str()).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<long long>(st.st_size);
}

// Camera RAF and LIVP packages show no pixel size: reading one would cost
// an unpack or a raw decode per row.
bool SkipsPixelSize(const CDuiString& ext) {
    return ext.CompareNoCase(L"raf") == 0 || ext.CompareNoCase(L"livp") == 0;
}

// Joins the refresh requests of a batch. AddFile swaps in true and posts only if the old value was
// false, so 200 rows added before the main window handles the message cause one post.
// RefreshHandled has to be called for each handled message, or later rows would ask for nothing.
// The flag is global because helpers are short-lived.
std::atomic<bool> g_refreshPending{false};

// Owns the names that a folder listing made with new.
struct FolderNames {
    DuiLib::CStdPtrArray array;
    // CStdPtrArray holds untyped pointers and does not delete what they point to, so the strings
    // are freed here with their real type.
    ~FolderNames() {
        for (int i = 0; i < array.GetSize(); ++i) delete static_cast<CDuiString*>(array.GetAt(i));
    }
};

}  // namespace

// The window and its paint manager come from globals, so a helper made before these are set finds
// no list and shows the message below.
FileListProc::FileListProc() : m_lpMainWnd(g_lpMainWnd), m_lpUI(g_lpMainUI) {
    CControlUI* list = m_lpUI ? m_lpUI->FindControl(kFileListName) : nullptr;
    m_lpList = list ? static_cast<CListUI*>(list->GetInterface(L"List")) : nullptr;
    if (!m_lpList) {
        MsgMessageBox box(nullptr, L"获取列表失败:", L"", 1);
        box.ShowModal();
        return;
    }
    // Small screens get a narrower list.
    const int screenWidth = win::GetSystemMetrics(SM_CXSCREEN);
    // A screen 800 pixels wide gives a list of 600 and one of 1000 gives 700; at 1366 the skin's
    // own widths stay, for the name column as well.
    const wchar_t* width = screenWidth <= 800 ? L"600" : screenWidth <= 1000 ? L"700" : nullptr;
    if (!width) return;
    m_lpList->SetAttribute(L"width", width);
    // The header's own column, found without walking the rows.
    DuiLib::CListHeaderUI* header = m_lpList->GetHeader();
    if (CControlUI* name = header ? header->FindSubControl(kNameHeader) : nullptr) name->SetAttribute(L"width", L"100");
}

void FileListProc::AddFile(const CDuiString& path) {
    if (!m_lpList || path.IsEmpty()) return;
    // The type is checked before a row is built, so AddFolder can pass every name it gets.
    if (!ImageProc::IsSupportedFile(path, true)) return;
    CDuiString stem, ext, dir;
    SplitPath(path, stem, ext, dir);
    CDialogBuilder builder;
    CControlUI* row = builder.Create(kRowTemplate, nullptr, nullptr, m_lpUI);
    if (!row) return;
    // The list owns the row once Add succeeds; after a failure it still belongs to this method and
    // has to be deleted.
    if (!m_lpList->Add(row)) {
        delete row;
        return;
    }
    const CDuiString name = FileNameOf(path);
    if (CControlUI* label = Child(row, kNameLabel)) {
        label->SetText(name);
        label->SetAttribute(L"tooltip", path);
    }
    // Skipped formats show "0 x 0".
    const MediaSize size = SkipsPixelSize(ext) ? MediaSize{} : ImageProc::GetMediaSize(path);
    CDuiString pixels;
    pixels.Format(L"%d x %d", size.width, size.height);
    SetChildText(row, kPixelSizeLabel, pixels);
    SetChildText(row, kByteSizeLabel, ByteSizeText(FileBytes(path)));
    // This label ties the row to its source file: GetFullPath reads the path back from it.
    SetChildText(row, kFullPathLabel, path);
    // Add appends, so the last index is the new row. The false leaves the keyboard focus where it
    // is.
    m_lpList->SelectItem(m_lpList->GetCount() - 1, false);
    // The list is laid out again once the work at hand is done, however many
    // rows it brings.
    if (m_lpMainWnd && !g_refreshPending.exchange(true))
        win::PostMessageW(m_lpMainWnd->GetHWND(), WM_FILELIST_REFRESH, 0, 0);
}

void FileListProc::RefreshHandled() { g_refreshPending = false; }

void FileListProc::AddFolder(const CDuiString& folder) {
    FolderNames names;
    ListFolderFiles(folder, names.array);
    for (int i = 0; i < names.array.GetSize(); ++i)
        AddFile(JoinPath(folder, *static_cast<CDuiString*>(names.array.GetAt(i))));
}

void FileListProc::Clear() {
    if (m_lpList) m_lpList->RemoveAll();
}

int FileListProc::GetCount() const { return m_lpList ? m_lpList->GetCount() : 0; }

CControlUI* FileListProc::GetRow(int index) const { return m_lpList ? m_lpList->GetItemAt(index) : nullptr; }

CDuiString FileListProc::RowText(CControlUI* row, LPCTSTR name) const {
    CControlUI* c = Child(row, name);
    return c ? c->GetText() : CDuiString();
}

CDuiString FileListProc::GetFullPath(CControlUI* row) const { return RowText(row, kFullPathLabel); }

CDuiString FileListProc::GetConvertedPath(CControlUI* row) const { return RowText(row, kOutputLabel); }

void FileListProc::SetStatus(CControlUI* row, int status) {
    // Keeps the index inside kStatuses: -1 or 3 is ignored and the row keeps its text and colour.
    if (status < kRowWaiting || status > kRowFailed) return;
    CControlUI* c = Child(row, kStatusLabel);
    auto* label = c ? static_cast<CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
    if (!label) return;
    label->SetText(kStatuses[status].text);
    label->SetTextColor(kStatuses[status].color);
}

void FileListProc::SetConvertedPath(CControlUI* row, const CDuiString& path) {
    if (CControlUI* c = Child(row, kOutputLabel)) {
        c->SetText(path);
        c->SetAttribute(L"tooltip", path);
    }
}

CControlUI* FileListProc::RowOfButton(CControlUI* button) const {
    CControlUI* box = button ? button->GetParent() : nullptr;
    CControlUI* row = box ? box->GetParent() : nullptr;
    // The climb of two levels depends on the row template, so the index test confirms that the
    // control reached is in the list; a negative index gives null.
    return row && m_lpList && m_lpList->GetItemIndex(row) >= 0 ? row : nullptr;
}

// The record lies on the output label: the output path and its page count.
OutputFiles FileListProc::GetConvertedOutput(CControlUI* row) const {
    CControlUI* c = Child(row, kOutputLabel);
    return c ? OutputFiles{c->GetUserData(), static_cast<size_t>(c->GetTag())} : OutputFiles{};
}

void FileListProc::SetConvertedOutput(CControlUI* row, const OutputFiles& output) {
    if (CControlUI* c = Child(row, kOutputLabel)) {
        // The record is stored beside the label's visible text, so SetConvertedPath can blank the
        // text and leave the record intact.
        c->SetUserData(output.path);
        c->SetTag(output.pages);
    }
}

CDuiString FileListProc::GetConvertedFileOfButton(CControlUI* button) const {
    CControlUI* row = RowOfButton(button);
    const CDuiString shown = GetConvertedPath(row);
    const OutputFiles output = GetConvertedOutput(row);
    // The record applies only while the visible path equals the recorded one; First then picks the
    // file. Any other visible path is returned unchanged, and an empty one stays empty even if an
    // older record exists.
    return !shown.IsEmpty() && shown == output.path ? output.First() : shown;
}

void FileListProc::RemoveRowOfButton(CControlUI* button) {
    // The list frees the row together with the button in it, so the caller must use neither
    // afterwards.
    if (CControlUI* row = RowOfButton(button)) m_lpList->Remove(row);
}

CControlUI* FileListProc::GetSelectedRow() const {
    return m_lpList && m_lpList->GetCurSel() >= 0 ? m_lpList->GetItemAt(m_lpList->GetCurSel()) : nullptr;
}

MediaSize FileListProc::GetSelectedMediaSize() const {
    const CDuiString path = GetFullPath(GetSelectedRow());
    // Unlike the row's pixel label, this also measures RAF and LIVP files, since it does not ask
    // SkipsPixelSize.
    return path.IsEmpty() ? MediaSize{} : ImageProc::GetMediaSize(path);
}

CDuiString FileListProc::ByteSizeText(long long bytes) {
    CDuiString text;
    // The limits are exclusive: 1025 bytes give "1.00KB", 1048576 give "1024.00KB" and 3145728
    // give "3.00MB". What reaches the last branch is at most 1024, so the cast to int loses
    // nothing.
    if (bytes > 1048576) text.Format(L"%.2fMB", static_cast<double>(static_cast<float>(bytes) / 1048576.0f));
    else if (bytes > 1024) text.Format(L"%.2fKB", static_cast<double>(static_cast<float>(bytes) / 1024.0f));
    else text.Format(L"%dB", static_cast<int>(bytes));
    return text;
}
