/*
 * Carries the output folder, the rename choice and the quality between the stored settings and the
 * page controls. Load fills the controls and Save writes them back; both skip a control that the
 * skin lacks, so its stored value stays. Both quality sliders are filled from one stored number,
 * and Save takes it from the format page's slider.
 */
#include "pictrans/windows/settingsproc.h"

#include "common/settings.h"
#include "pictrans/windows/prochelpers.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::COptionUI;
using DuiLib::CSliderUI;

namespace {

constexpr const wchar_t* kSavePath = L"richsavepath";
constexpr const wchar_t* kRename = L"optradpgfcfilerename";
constexpr const wchar_t* kNoRename = L"optradpgfcfilerenameno";
constexpr const wchar_t* kFormatQuality = L"pgfcslrProgress";
constexpr const wchar_t* kHeicQuality = L"pgheslrProgress";

CSliderUI* AsSlider(CControlUI* c) { return c ? static_cast<CSliderUI*>(c->GetInterface(L"Slider")) : nullptr; }
COptionUI* AsOption(CControlUI* c) { return c ? static_cast<COptionUI*>(c->GetInterface(L"Option")) : nullptr; }

}  // namespace

SettingsProc::SettingsProc(DuiLib::CWindowWnd* mainWnd, DuiLib::CPaintManagerUI* pm)
    : m_lpMainWnd(mainWnd), m_lpUI(pm) {}

void SettingsProc::Load() {
    if (!m_lpUI) return;
    CommonSettings settings;
    CDuiString folder;
    settings.GetSavePath(folder);
    // ProcHelpers finds the controls through the global main window, not through m_lpUI, so the
    // globals must be set before Load runs.
    ProcHelpers().SetSavePathText(folder);
    if (COptionUI* option = AsOption(m_lpUI->FindControl(settings.GetRename() ? kRename : kNoRename)))
        option->Selected(true, true);
    LoadQuality(kFormatQuality, L"pgfclblslidervalue");
    LoadQuality(kHeicQuality, L"pghelblslidervalue");
}

void SettingsProc::LoadQuality(LPCTSTR sliderName, LPCTSTR labelName) {
    CSliderUI* slider = AsSlider(m_lpUI->FindControl(sliderName));
    if (!slider) return;
    int quality = CommonSettings().GetOutputQuality();
    // A stored value above 100 is cut before the slider sees it: 250 loads as 100.
    if (quality > 100) quality = 100;
    slider->SetValue(quality);
    // The label shows the quality a run will use: what the slider took
    // within its range.
    if (CControlUI* label = m_lpUI->FindControl(labelName)) {
        CDuiString text;
        text.Format(L"%d", slider->GetValue());
        label->SetText(text);
    }
}

void SettingsProc::LoadAll() {
    Load();
    ProcHelpers().FillFontList();
}

void SettingsProc::Save() {
    if (!m_lpUI) return;
    CommonSettings settings;
    if (CControlUI* path = m_lpUI->FindControl(kSavePath)) settings.SetSavePath(path->GetText());
    // Reading this one option is enough: choosing kNoRename shows here as kRename not being
    // selected.
    if (COptionUI* rename = AsOption(m_lpUI->FindControl(kRename))) settings.SetRename(rename->IsSelected());
    if (CSliderUI* slider = AsSlider(m_lpUI->FindControl(kFormatQuality))) settings.SetOutputQuality(slider->GetValue());
}
