/*
 * Lays colours, pictures and texts over the controls a window's skin has made, finding them by
 * name, and reads the maker's web addresses from the settings. A name the skin lacks is skipped,
 * so styling before the skin is loaded changes nothing. The object keeps no state: an address is
 * read anew at each call.
 */
#include "pictrans/windows/apptheme.h"

#include "common/settings.h"
#include "keystone/versioninfo.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::CLabelUI;
using DuiLib::CPaintManagerUI;

namespace {

// In characters, not bytes; it sizes the buffer and is passed as its capacity, so both must stay
// the same.
constexpr DWORD kUrlChars = 2048;

CDuiString ReadUrl(LPCTSTR key) {
    wchar_t buffer[kUrlChars];
    IniFile().ReadString(L"WEB", key, L"", buffer, kUrlChars);
    return CDuiString(buffer);
}

// A null manager and an unknown name both give null, so the helpers below need one test.
CControlUI* Find(CPaintManagerUI* pm, LPCTSTR name) { return pm ? pm->FindControl(name) : nullptr; }

void SetBkColor(CPaintManagerUI* pm, LPCTSTR name, DWORD color) {
    if (CControlUI* c = Find(pm, name)) c->SetBkColor(color);
}

void SetBkImage(CPaintManagerUI* pm, LPCTSTR name, LPCTSTR image) {
    if (CControlUI* c = Find(pm, name)) c->SetBkImage(image);
}

void SetText(CPaintManagerUI* pm, LPCTSTR name, LPCTSTR text) {
    if (CControlUI* c = Find(pm, name)) c->SetText(text);
}

void Apply(CPaintManagerUI* pm, LPCTSTR name, LPCTSTR attributes) {
    if (CControlUI* c = Find(pm, name)) c->ApplyAttributeList(attributes);
}

}  // namespace

AppTheme& AppTheme::Instance() {
    static AppTheme theme;
    return theme;
}

CDuiString AppTheme::GetHomeUrl() const { return ReadUrl(L"HOMEURL"); }

CDuiString AppTheme::GetOfficialSiteUrl() const { return ReadUrl(L"OFFICIALSITEURL"); }

CDuiString AppTheme::GetCustomServiceUrl() const { return ReadUrl(L"CUSTOMSERVICEURL"); }

CDuiString AppTheme::GetMakerPageUrl() const { return ReadUrl(L"PAGEURL"); }

CDuiString AppTheme::GetCompanionUrl() const { return ReadUrl(L"COMPANIONURL"); }

void AppTheme::StyleMainWnd(CPaintManagerUI* pm) const {
    // The head keeps what its skin gives: the controls and the version
    // block's texts are looked up, and nothing is applied to them.
    Find(pm, L"headHor");
    Find(pm, L"logoCon");
    Find(pm, L"apptitlelbl");
    Find(pm, L"loginicoCon");
    VersionInfo* version = VersionInfo::GetInstance();
    version->ProductName();
    version->AsString();
}

void AppTheme::StyleDownloadWnd(CPaintManagerUI* pm) const { SetBkColor(pm, L"appbar", g_clrTheme); }

void AppTheme::StyleFeedbackWnd(CPaintManagerUI* pm) const {
    SetBkColor(pm, L"titlebarHor", g_clrTheme);
    // #ff18aff0 is g_clrTheme written as text: a change of the constant must be repeated here and
    // in StyleLoginWnd.
    Apply(pm, L"submitbtn", LR"(bkcolor="#ff18aff0" hotbkcolor="#ff24b3f0" pushedbkcolor="#ff00a6ef")");
}

void AppTheme::StyleMessageWnd(CPaintManagerUI* pm) const {
    SetBkImage(pm, L"appico", L"file='img/ring.png' dest='0,0,12,12'");
    SetBkColor(pm, L"appbar", g_clrTheme);
    SetBkImage(pm, L"hintCon", L"img/hint.png");
    // Both states come from one picture: the source rectangles are left, top, right, bottom, so
    // each is 76 by 26 (158 - 82 = 76), with a gap of 6 between them.
    Apply(pm, L"leftbtn",
          LR"(normalimage="file='img/ok.png' source='0,0,76,26'" hotimage="file='img/ok.png' source='82,0,158,26'")");
    // The cast gives null for a missing control as well as for one that is no label.
    if (auto* label = dynamic_cast<CLabelUI*>(Find(pm, L"contentlbl"))) label->SetTextColor(0xFF1ABFF1);
}

void AppTheme::StyleLoginWnd(CPaintManagerUI* pm) const {
    SetText(pm, L"sendmsgcodebtn1", L"<a><c #18aff0>发送验证码</c></a>");
    SetText(pm, L"sendmsgcodebtn2", L"<a><c #18aff0>发送验证码</c></a>");
    SetBkImage(pm, L"bigLogoCon", L"img/logo.png");
    SetBkColor(pm, L"titlebarHor", g_clrTheme);
    // The logo ends at x = 25 and the text starts at 30, so the two do not overlap.
    Apply(pm, L"titlelbl", LR"(text="登陆" bkimage="file='img/logo.png' dest='5,6,25,26'" textpadding="30,3,0,0")");
    SetText(pm, L"welcomelbl1", L"欢迎使用Pictrans");
    SetText(pm, L"welcomelbl2", L"扫码登陆，专享更多贴心服务");
    Apply(pm, L"tabopt1", LR"(selectedtextcolor="#FF18aff0" bordercolor="#FF18aff0")");
    Apply(pm, L"tabopt2", LR"(selectedtextcolor="#FF18aff0")");
    // One colour for all three states keeps the buttons from changing under the mouse.
    const wchar_t* okColors = LR"(bkcolor="#FF18aff0" hotbkcolor="#FF18aff0" pushedbkcolor="#FF18aff0")";
    Apply(pm, L"okbtn1", okColors);
    Apply(pm, L"okbtn2", okColors);
}

void AppTheme::StyleAppBar(CPaintManagerUI* pm) const { SetBkColor(pm, L"appbar", g_clrTheme); }

CDuiString AppTheme::GetBackgroundPrompt() const { return L"是否后台运行？"; }

CDuiString AppTheme::GetIconPath() const { return L"layout/img/logo.ico"; }
