/*
 * Turns what the option pages show into settings for the image engine and walks the file list
 * through it in three batch runs. A run first gathers the source paths in a RowWalk, reads the
 * page into an ImageProc and an OutputPlan, then converts row by row and writes status and output
 * path back to the row. The readers look controls up by name, with the current tab picking its
 * names from kPageOptions, and answer with a default where a control or page is absent. The page
 * actions change those same controls, which hold the state.
 */
#include "pictrans/windows/prochelpers.h"

#include <cassert>
#include <climits>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "common/filehelpers.h"
#include "common/pathsplit.h"
#include "common/settings.h"
#include "pictrans/windows/filelistproc.h"
#include "pictrans/windows/mainwnd.h"
#include "pictrans/windows/watermarkposwnd.h"
#include "win/text.h"

using DuiLib::CComboUI;
using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::CListLabelElementUI;
using DuiLib::CListUI;
using DuiLib::COptionUI;
using DuiLib::CSliderUI;

namespace {

// Tab numbers that have a row in kPageOptions. Tabs 0 and 3 have none, so there the quality is
// 100, no extension is chosen and the rename suffix is off.
constexpr int kPageFormat = 1;
constexpr int kPageResize = 2;
constexpr int kPageHeic = 4;

// The option groups of the format, resize and HEIC pages, by page.
struct PageOptions {
    int page;
    // All six must be named on every page: GetOutputExtension passes each to Find without a null
    // check.
    const wchar_t* formats[6];
    // May hold fewer than four names; the first null ends the group, so the resize page with its
    // empty braces has no color choice.
    const wchar_t* colors[4];
    const wchar_t* rename;
    const wchar_t* quality;
};
const PageOptions kPageOptions[] = {
    {kPageFormat,
     {L"optradpgfcofjpg", L"optradpgfcofpng", L"optradpgfcofgif", L"optradpgfcofjpeg", L"optradpgfcofbmp",
      L"optradpgfcofpdf"},
     {L"optradpgfcoqsource", L"optradpgfcoqtrue", L"optradpgfcoqgray1", L"optradpgfcoqgray2"},
     L"optradpgfcfilerename",
     L"pgfcslrProgress"},
    {kPageResize,
     {L"optradpgcsofjpg", L"optradpgcsofpng", L"optradpgcsofgif", L"optradpgcsofjpeg", L"optradpgcsofbmp",
      L"optradpgcsofpdf"},
     {},
     L"optradpgcsfilerename",
     nullptr},
    {kPageHeic,
     {L"optradpgheofjpg", L"optradpgheofpng", L"optradpgheofgif", L"optradpghejpeg", L"optradpgheofbmp",
      L"optradpgheofpdf"},
     {L"optradpgheoqsource", L"optradpgheoqtrue", L"optradpgheoqgray1", L"optradpgheoqgray2"},
     L"optradpghefilerename",
     L"pgheslrProgress"},
};

// The index is the mode number that GetResizeMode returns, and kResizePanels follows the same
// order. ChangeSize takes mode 2 as percent, so reordering one array means changing the other and
// that test.
const wchar_t* const kResizeModes[] = {L"optradpgcsssnormal", L"optradpgcssscustom", L"optradpgcsssratio"};
const wchar_t* const kResizePanels[] = {L"pgcsctncommon", L"pgcsctncustom", L"pgcsctnratio"};
const wchar_t* const kWatermarkPanels[] = {L"pgawctnwordinfo", L"pgawctnimageinfo"};
// The position buttons by index, each with the side of the picker that it
// moves the marker toward (x to the right, y down).
struct PositionButton {
    const wchar_t* name;
    int dx, dy;
};
// The index goes to MainWnd::SetPosButton and the loop in SelectPositionButton runs to a fixed 8,
// so keep the order and the count.
const PositionButton kPositionButtons[] = {
    {L"pgawbtnposleft", -1, 0},  {L"pgawbtnposlefttop", -1, -1},
    {L"pgawbtnpostop", 0, -1},   {L"pgawbtnposrighttop", 1, -1},
    {L"pgawbtnposright", 1, 0},  {L"pgawbtnposrightbottom", 1, 1},
    {L"pgawbtnposbottom", 0, 1}, {L"pgawbtnposleftbottom", -1, 1},
};
const wchar_t* const kMainOptions[] = {L"mainoptfc", L"mainoptfc",    L"mainoptcs",
                                       L"mainoptaw", L"mainoptheicc", L"mainoptmp"};
constexpr const wchar_t* kPositionFlag = L"file='img/posflag.png' source='0,0,10,10' dest='3,3,13,13'";
constexpr const wchar_t* kDefaultFontName = L"微软雅黑";
constexpr int kDefaultFontSize = 12;
constexpr int kDefaultQuality = 100;

struct ColorWord {
    const wchar_t* caption;
    COLORREF value;
};
// COLORREF keeps red in the low byte and blue in the third, the reverse of the usual web order:
// 0x0061FF is red 255, green 97, blue 0. GetFontColor finds a row by the caption that the combo
// shows, so the captions must match the combo's items.
const ColorWord kColorWords[] = {
    {L"红", 0x0000FF}, {L"绿", 0x00FF00}, {L"蓝", 0xFF0000}, {L"黄", 0x00FFFF},
    {L"橙", 0x0061FF}, {L"紫", 0xF020A0}, {L"青", 0xFFFF00},
};
struct ColorModeWord {
    const wchar_t* caption;
    ColorMode mode;
};
const ColorModeWord kColorModeWords[] = {
    {L"原图", ColorMode::Original},
    {L"真彩", ColorMode::TrueColor},
    {L"灰度1", ColorMode::Gray},
    {L"灰度2", ColorMode::BlackWhite},
};

COptionUI* AsOption(CControlUI* c) { return c ? static_cast<COptionUI*>(c->GetInterface(L"Option")) : nullptr; }

bool IsSelected(CControlUI* c) {
    COptionUI* option = AsOption(c);
    return option && option->IsSelected();
}

const PageOptions* OptionsOfPage(int page) {
    for (const PageOptions& p : kPageOptions)
        if (p.page == page) return &p;
    return nullptr;
}

int CurrentPage() {
    auto* main = static_cast<MainWnd*>(g_lpMainWnd);
    return main ? main->GetCurPage() : -1;
}

// The number that a text begins with: blanks, a sign, digits and a
// fraction; 0 for none.
double LeadingDecimal(const std::wstring& s) {
    // For "-12.5" the digits build 12, the fraction adds 5 * 0.1, and the sign noted first negates
    // the sum. Whatever follows the number is ignored.
    size_t i = 0;
    while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
    double value = 0;
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) value = value * 10 + (s[i] - L'0');
    if (i < s.size() && s[i] == L'.') {
        double scale = 0.1;
        for (++i; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i, scale /= 10) value += (s[i] - L'0') * scale;
    }
    return negative ? -value : value;
}

// A single-precision value cut toward zero, kept in the int range.
int CutToInt(float value) {
    // NaN is the one value unequal to itself, and casting it to int is undefined.
    if (value != value) return 0;
    // 2147483520 is the largest float below 2^31. Testing against it keeps every float too large
    // for an int away from the cast below.
    if (value >= 2147483520.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

CDuiString Decimal(int value) { return CDuiString(std::to_wstring(value)); }

// The result of a row that gets no output path.
constexpr int kNoOutputPath = -1;

// What one run walks: the list, its rows' helper, and the sources of every
// row, which no output may replace. A skin without the list has no rows to
// walk: the helper is not made then, since making it would complain.
class RowWalk {
public:
    // Needs the main window, whose pointer is used unchecked. The sources of all rows are
    // collected before the first conversion, so that an early row can't replace the source of a
    // later one.
    RowWalk() {
        if (!static_cast<MainWnd*>(g_lpMainWnd)->GetFileList()) return;
        m_files.emplace();
        ForEachRow([this](CControlUI*, const CDuiString& source) { m_sources.insert(source.str()); });
    }
    // Ask before ForEachRow: without the list m_files is empty and must not be dereferenced.
    bool HasList() const { return m_files.has_value(); }
    // Each row in list order, the count read anew before each; `convert`
    // gets the row and its source path.
    template <typename Convert>
    void ForEachRow(Convert&& convert) {
        for (int i = 0; i < m_files->GetCount(); ++i)
            if (CControlUI* row = m_files->GetRow(i)) convert(row, m_files->GetFullPath(row));
    }
    // One row's conversion into the planned output path: the engine may
    // replace the files that the row wrote before (unless a row's source
    // lies there) and nothing else, and takes the next free name where
    // other files hold the planned one. 0 is a success with the path
    // written, anything else a failure with an empty one.
    template <typename Engine>
    void ConvertRow(CControlUI* row, const CDuiString& planned, ImageProc& proc, Engine&& engine) {
        // Say the row wrote cat2.jpg earlier and cat2.jpg has since been added as a row of its
        // own: it is then a source, stays out of `own`, and the engine must find another name.
        std::vector<CDuiString> own;
        for (const CDuiString& file : m_files->GetConvertedOutput(row).Names())
            if (!m_sources.count(file.str())) own.push_back(file);
        // One ImageProc serves all rows, so the list is set anew for each, even when empty: no row
        // may run with the list of the one before.
        proc.SetOwnEarlierOutput(own);
        const int result = engine(planned);
        // Read after the engine ran. The path reported here can differ from the planned one, when
        // that name was taken; with no report the planned path stands.
        const OutputFiles& written = proc.GetWrittenOutput();
        Finish(row, result, result != 0 ? CDuiString() : written.Empty() ? planned : written.path);
        // A failed run leaves the earlier record in place, so those files still count as the row's
        // own next time.
        if (result == 0 && !written.Empty()) m_files->SetConvertedOutput(row, written);
    }
    void Finish(CControlUI* row, int result, const CDuiString& output) {
        m_files->SetStatus(row, result == 0 ? kRowConverted : kRowFailed);
        m_files->SetConvertedPath(row, output);
    }

private:
    std::optional<FileListProc> m_files;
    std::set<std::wstring> m_sources;
};

}  // namespace

int EditNumber(const CDuiString& text) { return win::Wtoi(text.GetData()); }

// An insertion sort. From A, C, B: C stops in front of A, which ranks below it, then B passes C
// and stops at A, giving C, B, A.
std::vector<std::wstring> SortFontNames(const std::vector<std::wstring>& names) {
    std::vector<std::wstring> placed;
    placed.reserve(names.size());
    for (const std::wstring& name : names) {
        auto at = placed.begin();
        while (at != placed.end() && CompareStr(*at, name) != -1) ++at;
        placed.insert(at, name);
    }
    return placed;
}

// The assert is gone in builds with NDEBUG; there Find answers null without a paint manager, and
// the readers take their defaults.
ProcHelpers::ProcHelpers() : m_lpMainWnd(g_lpMainWnd), m_lpUI(g_lpMainUI) { assert(m_lpMainWnd && m_lpUI); }

CControlUI* ProcHelpers::Find(LPCTSTR name) const { return m_lpUI ? m_lpUI->FindControl(name) : nullptr; }

// ---- Runs ----

// The runs read the page once: nothing can change it while they run.

int ProcHelpers::ConvertFormat() {
    // Rows that fail only carry their failure status; the run goes on and still returns 0. No file
    // kind is tested first, so ConvertImage's own result decides the status.
    RowWalk walk;
    if (!walk.HasList()) return 0;
    ImageProc proc;
    proc.SetQuality(static_cast<std::uint8_t>(GetQuality()));
    proc.SetColorMode(static_cast<int>(GetColorMode()));
    const OutputPlan plan = PlanOutput();
    walk.ForEachRow([&](CControlUI* row, const CDuiString& source) {
        walk.ConvertRow(row, PlannedPath(plan, source), proc, [&](const CDuiString& output) {
            return proc.ConvertImage(source, output);
        });
    });
    return 0;
}

int ProcHelpers::ChangeSize() {
    RowWalk walk;
    if (!walk.HasList()) return 0;
    ImageProc proc;
    proc.SetQuality(static_cast<std::uint8_t>(GetQuality()));
    const OutputPlan plan = PlanOutput();
    // Decides how the engine reads the two numbers below: in mode 2 the width carries the
    // percentage and the height stays 0.
    proc.m_bResizePercent = GetResizeMode() == 2;
    const SIZE size = GetResizeSize();
    proc.m_nResizeW = size.cx;
    proc.m_nResizeH = size.cy;
    walk.ForEachRow([&](CControlUI* row, const CDuiString& source) {
        // An unsupported file never reaches the engine: its row is marked failed and loses the
        // output path of an earlier run.
        if (!ImageProc::IsSupportedFile(source, false)) {
            walk.Finish(row, kNoOutputPath, CDuiString());
            return;
        }
        walk.ConvertRow(row, PlannedPath(plan, source), proc,
                        [&](const CDuiString& output) { return proc.ResizeImage(source, output); });
    });
    return 0;
}

int ProcHelpers::AddWatermark() {
    RowWalk walk;
    if (!walk.HasList()) return 0;
    ImageProc proc;
    proc.SetQuality(static_cast<std::uint8_t>(GetQuality()));
    // The watermark page is not in kPageOptions: while it is shown the extension stays the
    // source's own and the suffix is "2.", so cat.png becomes cat2.png.
    const OutputPlan plan = PlanOutput();
    proc.m_strWmImage = GetWatermarkImage();
    proc.m_strWmText = GetWatermarkText();
    proc.m_strFontName = GetFontName();
    proc.m_nFontSize = GetFontSize();
    proc.m_clrText = static_cast<int>(GetFontColor());
    proc.m_nMarginX = GetHorzMargin();
    proc.m_nMarginY = GetVertMargin();
    const POINT pos = GetWatermarkPosition();
    proc.m_nPosX = pos.x;
    proc.m_nPosY = pos.y;
    const WatermarkKind kind = GetWatermarkKind();
    walk.ForEachRow([&](CControlUI* row, const CDuiString& source) {
        // Unlike the resize run, a file the engine does not take keeps its row as it was.
        if (!ImageProc::IsSupportedFile(source, false)) return;
        walk.ConvertRow(row, PlannedPath(plan, source), proc, [&](const CDuiString& output) {
            return proc.AddWatermark(source, output, kind);
        });
    });
    return 0;
}

ProcHelpers::OutputPlan ProcHelpers::PlanOutput() {
    OutputPlan plan;
    plan.folder = GetSavePathText();
    // An empty label would put every output at the root of the file system.
    if (plan.folder.IsEmpty()) CommonSettings().GetSavePath(plan.folder);
    // A new user's first run finds the folder missing.
    std::error_code ec;
    std::filesystem::create_directories(win::ToUtf8(plan.folder.str()), ec);
    // PlannedPath joins folder and stem directly, so the separator has to be there by then.
    AppendBackslash(plan.folder);
    plan.ext = GetOutputExtension();
    plan.rename = IsRename();
    return plan;
}

// From D:/in/cat.png with folder D:/out/ and extension jpg this gives D:/out/cat_Convert.jpg, or
// D:/out/cat2.jpg without rename. The suffix brings the dot, so the extension must come without
// one. Sources of the same name from two folders get the same planned path; ConvertRow leaves it
// to the engine to take a free name.
CDuiString ProcHelpers::PlannedPath(const OutputPlan& plan, const CDuiString& source) {
    CDuiString stem, ext, dir;
    SplitPath(source, stem, ext, dir);
    if (!plan.ext.IsEmpty()) ext = plan.ext;
    return plan.folder + stem + (plan.rename ? L"_Convert." : L"2.") + ext;
}

CDuiString ProcHelpers::MakeOutputPath(const CDuiString& source) { return PlannedPath(PlanOutput(), source); }

// ---- Readers ----

int ProcHelpers::GetQuality() {
    const PageOptions* page = OptionsOfPage(CurrentPage());
    CControlUI* c = page && page->quality ? Find(page->quality) : nullptr;
    auto* slider = c ? static_cast<CSliderUI*>(c->GetInterface(L"Slider")) : nullptr;
    return slider ? slider->GetValue() : kDefaultQuality;
}

CDuiString ProcHelpers::GetColorModeText() {
    const PageOptions* page = OptionsOfPage(CurrentPage());
    if (!page) return CDuiString();
    for (const wchar_t* name : page->colors) {
        if (!name) break;
        if (CControlUI* c = Find(name); IsSelected(c)) return c->GetText();
    }
    return CDuiString();
}

ColorMode ProcHelpers::GetColorMode() {
    const CDuiString caption = GetColorModeText();
    for (const ColorModeWord& word : kColorModeWords)
        if (caption.CompareNoCase(word.caption) == 0) return word.mode;
    return ColorMode::Original;
}

CDuiString ProcHelpers::GetOutputExtension() {
    const PageOptions* page = OptionsOfPage(CurrentPage());
    if (!page) return CDuiString();
    for (const wchar_t* name : page->formats) {
        if (CControlUI* c = Find(name); IsSelected(c)) {
            // The caption itself is the extension: a JPG option gives "jpg". Changing the skin's
            // text changes the file name.
            CDuiString caption = c->GetText();
            caption.MakeLower();
            return caption;
        }
    }
    return CDuiString();
}

bool ProcHelpers::IsRename() {
    const PageOptions* page = OptionsOfPage(CurrentPage());
    return page && IsSelected(Find(page->rename));
}

CDuiString ProcHelpers::TextOf(LPCTSTR name) const {
    CControlUI* c = Find(name);
    return c ? c->GetText() : CDuiString();
}

// `missing` stands in only for an absent control; an edit that is there but empty counts as 0.
int ProcHelpers::NumberOf(LPCTSTR name, int missing) const {
    CControlUI* c = Find(name);
    return c ? EditNumber(c->GetText()) : missing;
}

CDuiString ProcHelpers::GetSavePathText() { return TextOf(L"richsavepath"); }

int ProcHelpers::GetResizeMode() {
    for (int mode = 0; mode < 3; ++mode)
        if (IsSelected(Find(kResizeModes[mode]))) return mode;
    return 0;
}

SIZE ProcHelpers::GetResizeSize() {
    SIZE size{0, 0};
    switch (GetResizeMode()) {
    case 0: {
        CControlUI* combo = Find(L"pgcscombocommon");
        CDuiString caption = combo ? combo->GetText() : CDuiString();
        caption.MakeLower();
        // "1024X768" is lowered, the x found at 4, and the parts 1024 and 768 read on either side.
        // A caption without x leaves 0 by 0.
        const int x = caption.Find(L'x');
        if (x < 0) break;
        size.cx = EditNumber(caption.Left(x));
        size.cy = EditNumber(caption.Mid(x + 1));
        break;
    }
    case 1: {
        CControlUI* w = Find(L"pgcsedtcustomw");
        CControlUI* h = Find(L"pgcsedtcustomh");
        // Both edits must be filled; with one empty the size stays 0 by 0 rather than half set.
        if (!w || !h || CDuiString(w->GetText()).IsEmpty() || CDuiString(h->GetText()).IsEmpty()) break;
        size.cx = EditNumber(w->GetText());
        size.cy = EditNumber(h->GetText());
        break;
    }
    default: {
        CControlUI* combo = Find(L"pgcscomborotate");
        CDuiString caption = combo ? combo->GetText() : CDuiString();
        caption.MakeLower();
        // "50%" has the sign at 2, so "50" is read into cx and cy stays 0. A text without the sign
        // is read whole.
        const int percent = caption.Find(L'%');
        size.cx = EditNumber(percent >= 0 ? caption.Left(percent) : caption);
        break;
    }
    }
    return size;
}

bool ProcHelpers::IsSameRate() { return IsSelected(Find(L"pgcsoptsamerate")); }

CDuiString ProcHelpers::GetFontName() {
    CControlUI* combo = Find(L"pgawcombofonttype");
    return combo ? combo->GetText() : CDuiString(kDefaultFontName);
}

CDuiString ProcHelpers::GetWatermarkText() { return TextOf(L"pgawedtwmtext"); }

CDuiString ProcHelpers::GetWatermarkImage() { return TextOf(L"pgawedtwmimage"); }

COLORREF ProcHelpers::GetFontColor() {
    CControlUI* combo = Find(L"pgawcombofontcolor");
    if (!combo) return 0;
    const CDuiString caption = combo->GetText();
    for (const ColorWord& word : kColorWords)
        if (caption.CompareNoCase(word.caption) == 0) return word.value;
    return 0;
}

int ProcHelpers::GetFontSize() { return NumberOf(L"pgawedtwmfontsize", kDefaultFontSize); }

int ProcHelpers::GetHorzMargin() { return NumberOf(L"pgawedthormargin", 0); }

int ProcHelpers::GetVertMargin() { return NumberOf(L"pgawedtvertmargin", 0); }

POINT ProcHelpers::GetWatermarkPosition() {
    auto* main = static_cast<MainWnd*>(m_lpMainWnd);
    WatermarkposWnd* picker = main ? main->GetWatermarkPosWnd() : nullptr;
    CControlUI* marker = picker ? picker->GetMarker() : nullptr;
    if (!marker) return POINT{0, 0};
    const RECT& rc = marker->GetPos();
    return POINT{rc.left < 0 ? 0 : rc.left, rc.top < 0 ? 0 : rc.top};
}

// The text option wins if both are selected, and text is the answer with neither.
WatermarkKind ProcHelpers::GetWatermarkKind() {
    if (IsSelected(Find(L"optradpgawword"))) return WatermarkKind::Text;
    if (IsSelected(Find(L"optradpgawimage"))) return WatermarkKind::Image;
    return WatermarkKind::Text;
}

// ---- Page actions ----

void ProcHelpers::SetEditNumber(LPCTSTR edit, int value) {
    if (CControlUI* c = Find(edit)) c->SetText(Decimal(value));
}

// Only the sign of `step` counts; the change is 1. INT_MAX stays, since adding to it would
// overflow, and minus takes any value of 0 or less to 0: "-5" becomes 0, while plus makes it -4.
void ProcHelpers::StepEditNumber(LPCTSTR edit, int step) {
    CControlUI* c = Find(edit);
    if (!c) return;
    const int value = EditNumber(c->GetText());
    if (step > 0) SetEditNumber(edit, value == INT_MAX ? value : value + 1);
    else SetEditNumber(edit, value > 0 ? value - 1 : 0);
}

void ProcHelpers::IncreaseFontSize() { StepEditNumber(L"pgawedtwmfontsize", 1); }
void ProcHelpers::DecreaseFontSize() { StepEditNumber(L"pgawedtwmfontsize", -1); }
void ProcHelpers::IncreaseHorzMargin() { StepEditNumber(L"pgawedthormargin", 1); }
void ProcHelpers::DecreaseHorzMargin() { StepEditNumber(L"pgawedthormargin", -1); }
void ProcHelpers::IncreaseVertMargin() { StepEditNumber(L"pgawedtvertmargin", 1); }
void ProcHelpers::DecreaseVertMargin() { StepEditNumber(L"pgawedtvertmargin", -1); }

void ProcHelpers::ShowResizePanel(int mode) {
    for (int i = 0; i < 3; ++i)
        if (CControlUI* panel = Find(kResizePanels[i])) panel->SetAttribute(L"visible", i == mode ? L"true" : L"false");
}

void ProcHelpers::ShowWatermarkPanel(int kind) {
    for (int i = 0; i < 2; ++i)
        if (CControlUI* panel = Find(kWatermarkPanels[i]))
            panel->SetAttribute(L"visible", i == kind ? L"true" : L"false");
}

void ProcHelpers::SetTextAndTip(LPCTSTR name, const CDuiString& text) {
    if (CControlUI* c = Find(name)) {
        c->SetText(text);
        c->SetAttribute(L"tooltip", text);
    }
}

void ProcHelpers::SetSavePathText(const CDuiString& path) { SetTextAndTip(L"richsavepath", path); }

void ProcHelpers::SetWatermarkImage(const CDuiString& path) { SetTextAndTip(L"pgawedtwmimage", path); }

void ProcHelpers::SetCustomWidthText(const CDuiString& text) {
    if (CControlUI* c = Find(L"pgcsedtcustomw")) c->SetText(text);
}

void ProcHelpers::SetCustomHeightText(const CDuiString& text) {
    if (CControlUI* c = Find(L"pgcsedtcustomh")) c->SetText(text);
}

// The run reads the position from the picker alone, so a button moves the
// picker's marker: the picker keeps showing where the watermark goes, and a
// drag can go on from there.
void ProcHelpers::SelectPositionButton(const CDuiString& name) {
    CDuiString lower = name;
    lower.MakeLower();
    auto* main = static_cast<MainWnd*>(m_lpMainWnd);
    // Walks all eight without stopping at the match, since the button chosen before has to lose
    // its flag.
    for (int i = 0; i < 8; ++i) {
        const PositionButton& pos = kPositionButtons[i];
        const bool chosen = lower.CompareNoCase(pos.name) == 0;
        if (chosen && main) {
            main->SetPosButton(i);
            if (WatermarkposWnd* picker = main->GetWatermarkPosWnd())
                picker->MoveMarkerToward(pos.dx, pos.dy);
        }
        if (CControlUI* button = Find(pos.name))
            button->SetAttribute(L"bkimage", chosen ? kPositionFlag : L"");
    }
}

void ProcHelpers::OnTextChanged(const CDuiString& sender) {
    const bool width = sender.CompareNoCase(L"pgcsedtcustomw") == 0;
    const bool height = sender.CompareNoCase(L"pgcsedtcustomh") == 0;
    if ((!width && !height) || !IsSameRate()) return;
    const MediaSize size = FileListProc().GetSelectedMediaSize();
    // Zero means there is no ratio to keep, and the divisions below need both sides nonzero.
    if (size.width == 0 || size.height == 0) return;
    CControlUI* edit = Find(width ? L"pgcsedtcustomw" : L"pgcsedtcustomh");
    if (!edit) return;
    // For a 1920 x 1080 picture a typed width of 960 gives 1080 * 960 / 1920 = 540. For 1000 x
    // 333, 500 gives 166.5 and is cut to 166. CutToInt bounds whatever a very long number yields.
    const float typed = static_cast<float>(LeadingDecimal(edit->GetText().str()));
    if (width) SetCustomHeightText(Decimal(CutToInt(static_cast<float>(size.height) * typed / size.width)));
    else SetCustomWidthText(Decimal(CutToInt(static_cast<float>(size.width) * typed / size.height)));
}

void ProcHelpers::SelectMainOption(int n) {
    assert(n >= 0 && n < 6 && "nItem >= 0 && nItem < 6");
    // Tabs 0 and 1 share "mainoptfc": the later index decides, and each
    // option changes at most once.
    for (int i = 1; i < 6; ++i)
        if (COptionUI* option = AsOption(Find(kMainOptions[i]))) option->Selected(i == n, true);
}

void ProcHelpers::FillFontList() {
    const std::vector<std::wstring> names = SortFontNames(win::EnumFontFamilies());
    CControlUI* c = Find(L"pgawcombofonttype");
    auto* combo = c ? static_cast<CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
    if (!combo) return;
    combo->RemoveAll();
    for (const std::wstring& name : names) {
        auto* item = new CListLabelElementUI;
        item->SetText(name.c_str());
        // The combo takes over the item here and deletes it with its other items, as duilib
        // containers do.
        combo->Add(item);
    }
    combo->SelectItem(0, false);
}
