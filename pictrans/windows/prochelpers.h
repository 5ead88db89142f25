// The main window's helper for the option pages and the batch runs. Every
// value is read from the page controls when it is needed: the object keeps
// nothing but the main window and its paint manager, and each caller makes
// one on the stack.
//
// Pages are the tabs of "tabfunctions": 0 start, 1 format, 2 resize,
// 3 watermark, 4 HEIC. The readers answer for the page shown.
#pragma once

#include <string>
#include <vector>

#include "duilib/duilib.h"
#include "pictrans/imageproc.h"

class ProcHelpers {
public:
    ProcHelpers();
    ~ProcHelpers() = default;

    // The three batch runs, over every row of the file list in order; each
    // returns 0. Format conversion also serves the start and HEIC pages.
    int ConvertFormat();
    int ChangeSize();
    int AddWatermark();

    // The output path of a source: the output folder, the stem, "_Convert."
    // or "2." and the chosen extension (the source's own when none is
    // chosen). An empty output folder means the default one.
    DuiLib::CDuiString MakeOutputPath(const DuiLib::CDuiString& source);

    // Readers of the page shown.
    int GetQuality();
    DuiLib::CDuiString GetColorModeText();
    ColorMode GetColorMode();
    DuiLib::CDuiString GetOutputExtension();
    bool IsRename();
    DuiLib::CDuiString GetSavePathText();
    int GetResizeMode();
    SIZE GetResizeSize();
    bool IsSameRate();
    DuiLib::CDuiString GetFontName();
    DuiLib::CDuiString GetWatermarkText();
    DuiLib::CDuiString GetWatermarkImage();
    COLORREF GetFontColor();
    int GetFontSize();
    int GetHorzMargin();
    int GetVertMargin();
    POINT GetWatermarkPosition();
    WatermarkKind GetWatermarkKind();

    // Page actions: the plus and minus buttons (minus stops at 0), the
    // panels of the resize mode and the watermark kind, the labels of the
    // output folder and the watermark image, the position buttons, the
    // keep-ratio link of the custom size.
    void IncreaseFontSize();
    void DecreaseFontSize();
    void IncreaseHorzMargin();
    void DecreaseHorzMargin();
    void IncreaseVertMargin();
    void DecreaseVertMargin();
    void ShowResizePanel(int mode);
    void ShowWatermarkPanel(int kind);
    void SetSavePathText(const DuiLib::CDuiString& path);
    void SetWatermarkImage(const DuiLib::CDuiString& path);
    void SetCustomWidthText(const DuiLib::CDuiString& text);
    void SetCustomHeightText(const DuiLib::CDuiString& text);
    void SelectPositionButton(const DuiLib::CDuiString& name);
    void OnTextChanged(const DuiLib::CDuiString& sender);

    // Marks the function option of tab n (0..5): exactly that option is
    // selected; 0, the start page, leaves none selected.
    void SelectMainOption(int n);
    // Fills the font combo with the system's families, sorted, the first
    // one selected.
    void FillFontList();

private:
    // What the output paths of a run share, read from the page once: the
    // output folder (made when missing), the chosen extension, the suffix.
    struct OutputPlan {
        DuiLib::CDuiString folder;
        DuiLib::CDuiString ext;
        bool rename = false;
    };
    OutputPlan PlanOutput();
    static DuiLib::CDuiString PlannedPath(const OutputPlan& plan, const DuiLib::CDuiString& source);

    DuiLib::CControlUI* Find(LPCTSTR name) const;
    // A control's text (empty without it) and number (missing without it).
    DuiLib::CDuiString TextOf(LPCTSTR name) const;
    int NumberOf(LPCTSTR name, int missing) const;
    void SetTextAndTip(LPCTSTR name, const DuiLib::CDuiString& text);
    void SetEditNumber(LPCTSTR edit, int value);
    void StepEditNumber(LPCTSTR edit, int step);

    DuiLib::CWindowWnd* m_lpMainWnd;
    DuiLib::CPaintManagerUI* m_lpUI;
};

// The leading decimal integer of an edit's text: blanks, a sign, digits;
// 0 for none, clamped to the int range.
int EditNumber(const DuiLib::CDuiString& text);
// The font names in the order the font combo shows them: each name goes
// before the first placed name that CompareStr ranks below it, else last,
// so the list descends by code units and equal names keep their order.
std::vector<std::wstring> SortFontNames(const std::vector<std::wstring>& names);
