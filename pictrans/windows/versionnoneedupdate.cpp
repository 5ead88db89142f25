/*
 * Adds the version below whatever text the skin gave the label, so the base class has to build the
 * controls first.
 */
#include "pictrans/windows/versionnoneedupdate.h"

#include "common/versiontext.h"

VersionNoNeedUpdate::VersionNoNeedUpdate() = default;
VersionNoNeedUpdate::~VersionNoNeedUpdate() = default;

void VersionNoNeedUpdate::InitWindow() {
    WindowImplBase::InitWindow();
    if (DuiLib::CControlUI* label = m_PaintManager.FindControl(L"vulblversion"))
        label->SetText(label->GetText() + L"\n" + GetVersionText());
}
