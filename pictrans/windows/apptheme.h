// The look the program lays over the skins of some windows: the theme
// colour, a few pictures and colours per window, and the maker's web
// addresses (settings: an empty one hides what would open it).
#pragma once

#include "duilib/duilib.h"

// Opaque; red 0x18, green 0xAF, blue 0xF0.
constexpr DWORD g_clrTheme = 0xFF18AFF0;

class AppTheme {
public:
    // The one theme, made on first use.
    static AppTheme& Instance();

    // The maker's web site, its download site and its customer-service chat
    // page, from the settings file (section "WEB", keys "HOMEURL",
    // "OFFICIALSITEURL" and "CUSTOMSERVICEURL"); empty when not set.
    DuiLib::CDuiString GetHomeUrl() const;
    DuiLib::CDuiString GetOfficialSiteUrl() const;
    DuiLib::CDuiString GetCustomServiceUrl() const;
    // The maker's web page of the main window's "mainoptmp" ("PAGEURL") and
    // the companion program's installer ("COMPANIONURL"), same section.
    DuiLib::CDuiString GetMakerPageUrl() const;
    DuiLib::CDuiString GetCompanionUrl() const;

    void StyleMainWnd(DuiLib::CPaintManagerUI* pm) const;
    void StyleDownloadWnd(DuiLib::CPaintManagerUI* pm) const;
    void StyleFeedbackWnd(DuiLib::CPaintManagerUI* pm) const;
    void StyleMessageWnd(DuiLib::CPaintManagerUI* pm) const;
    void StyleLoginWnd(DuiLib::CPaintManagerUI* pm) const;
    void StyleAppBar(DuiLib::CPaintManagerUI* pm) const;
    DWORD GetThemeColor() const { return g_clrTheme; }
    DuiLib::CDuiString GetBackgroundPrompt() const;
    DuiLib::CDuiString GetIconPath() const;

private:
    AppTheme() = default;
};
