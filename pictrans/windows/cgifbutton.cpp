/*
 * Turns a mouse release inside the control's rectangle into a click notification, sent through
 * Activate; a release never reaches the base class, other events do.
 */
#include "pictrans/windows/cgifbutton.h"

#include <string>

CGifButton::~CGifButton() = default;

LPCTSTR CGifButton::GetClass() const { return L"GifButtonUI"; }

LPVOID CGifButton::GetInterface(LPCTSTR name) {
    if (name && std::wstring(name) == L"GifButton") return this;
    return CGifAnimUI::GetInterface(name);
}

bool CGifButton::Activate() {
    if (!CControlUI::Activate()) return false;
    // Not asynchronous: the click's handlers run before Activate returns.
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK, 0, 0, false);
    return true;
}

void CGifButton::DoEvent(DuiLib::TEventUI& event) {
    if (event.Type == DuiLib::UIEVENT_BUTTONUP) {
        if (PtInRect(&m_rcItem, event.ptMouse)) Activate();
        return;
    }
    CGifAnimUI::DoEvent(event);
}
