/*
 * Runs a modal prompt whose edit control holds the working text, while m_strText takes a copy of
 * it on OK. That copy must be non-empty and free of the forbidden characters before the dialog
 * closes with ID_ENTERTEXT_OK. The edit is looked up by name in the loaded skin, so the window has
 * to exist before SetInitialText finds something to fill.
 */
#include "pictrans/windows/entertext.h"

#include "pictrans/windows/msgmessagebox.h"
#include "pictrans/windows/windowids.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

namespace {

constexpr const wchar_t* kEdit = L"entedtmessage";
// The characters that a Windows file name cannot hold, so that a renamed
// file can still be copied there.
constexpr const wchar_t* kForbidden = L"/\\?:*\"<>|";

}  // namespace

EnterText::EnterText() = default;

EnterText::~EnterText() = default;

void EnterText::InitWindow() {
    WindowImplBase::InitWindow();
    if (CControlUI* edit = m_PaintManager.FindControl(kEdit)) edit->SetFocus();
}

LRESULT EnterText::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

void EnterText::SetInitialText(LPCTSTR text) {
    if (CControlUI* edit = m_PaintManager.FindControl(kEdit)) edit->SetText(text);
}

void EnterText::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
        const CDuiString name = msg.pSender->GetName();
        if (name.CompareNoCase(L"entbtnok") == 0) {
            if (CControlUI* edit = m_PaintManager.FindControl(kEdit)) m_strText = edit->GetText();
            // The copy is tested after it was taken: in "a:b" the colon is found at index 1, the
            // message appears, and the dialog stays open for a correction.
            if (m_strText.str().find_first_of(kForbidden) != std::wstring::npos) {
                const CDuiString text = CDuiString(L"文件名不能包含下列任何字符:") + kForbidden;
                MsgMessageBox box(m_hWnd, text, L"", 1);
                box.ShowModal();
                return;
            }
            // An empty name just leaves the dialog open.
            if (!m_strText.IsEmpty()) Close(ID_ENTERTEXT_OK);
        } else if (name.CompareNoCase(L"entbtncancel") == 0) {
            m_strText.Empty();
            Close(2);
        }
    }
    WindowImplBase::Notify(msg);
}
