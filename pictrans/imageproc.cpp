#include "pictrans/imageproc.h"

#include <array>
#include <cwctype>

#include "common/pathsplit.h"
#include "win/tempdir.h"

namespace {

constexpr int kLoadFailed = 2;
constexpr int kSaveFailed = 1;

bool IsOneOf(const CDuiString& ext, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names)
        if (ext.CompareNoCase(name) == 0) return true;
    return false;
}

struct FormatEntry {
    const wchar_t* ext;
    FormatId id;
};

constexpr std::array<FormatEntry, 19> kFormats{{
    {L"BMP", CXIMAGE_FORMAT_BMP},   {L"GIF", CXIMAGE_FORMAT_GIF}, {L"JPG", CXIMAGE_FORMAT_JPG},
    {L"JPEG", CXIMAGE_FORMAT_JPG},  {L"PNG", CXIMAGE_FORMAT_PNG}, {L"ICO", CXIMAGE_FORMAT_ICO},
    {L"TIF", CXIMAGE_FORMAT_TIF},   {L"TGA", CXIMAGE_FORMAT_TGA}, {L"PCX", CXIMAGE_FORMAT_PCX},
    {L"WBMP", CXIMAGE_FORMAT_WBMP}, {L"WMF", CXIMAGE_FORMAT_WMF}, {L"JP2", CXIMAGE_FORMAT_JP2},
    {L"JPC", CXIMAGE_FORMAT_JPC},   {L"PGX", CXIMAGE_FORMAT_PGX}, {L"PNM", CXIMAGE_FORMAT_PNM},
    {L"RAS", CXIMAGE_FORMAT_RAS},   {L"MNG", CXIMAGE_FORMAT_MNG}, {L"SKA", CXIMAGE_FORMAT_SKA},
    {L"RAW", CXIMAGE_FORMAT_RAW},
}};

CDuiString ExtensionBySplitPath(const CDuiString& path) {
    CDuiString stem, ext, dir;
    SplitPath(path, stem, ext, dir);
    return ext;
}

CDuiString ExtensionBySplitExtension(const CDuiString& path) {
    CDuiString stem, ext;
    SplitExtension(path, stem, ext);
    return ext;
}

// The text after the path's last ".", or the whole path when it holds none.
CDuiString ExtensionAfterLastDot(const CDuiString& path) {
    int dot = path.ReverseFind(L'.');
    return dot < 0 ? path : path.Mid(dot + 1);
}

}  // namespace

ImageProc::ImageProc()
    : m_nQuality(100),
      m_image(CXIMAGE_FORMAT_UNKNOWN),
      m_nResizeW(0),
      m_nResizeH(0),
      m_bResizePercent(false),
      m_nColorMode(static_cast<int>(ColorMode::Original)) {}

ImageProc::~ImageProc() = default;

void ImageProc::SetQuality(std::uint8_t q) { m_nQuality = q > 100 ? 100 : q; }

void ImageProc::SetColorMode(int mode) { m_nColorMode = mode; }

void ImageProc::SetOwnEarlierOutput(const std::vector<CDuiString>& files) {
    m_outputRules.replaceable.clear();
    for (const CDuiString& file : files) m_outputRules.replaceable.insert(file.str());
    m_outputRules.nextFreeName = true;
}

int ImageProc::PlaceOutput(PendingOutput& output, const CDuiString& dst, bool asPages, int failed) {
    OutputRules rules = m_outputRules;
    // Alone, a conversion writes its one file over whatever is there, as it
    // always has; page files replace nothing it was not told of.
    if (!rules.nextFreeName && !asPages && output.Count() == 1) rules.replaceable.insert(dst.str());
    switch (output.Place(asPages, rules, m_written)) {
        case PendingOutput::Result::Placed:
            return 0;
        case PendingOutput::Result::Taken:
            // One file is refused only where a folder holds its name.
            return asPages || output.Count() > 1 ? kPageFilesTaken : failed;
        case PendingOutput::Result::Failed:
            break;
    }
    return failed;
}

int ImageProc::ConvertImage(const CDuiString& src, const CDuiString& dst) {
    m_written = {};
    CDuiString srcExt = ExtensionBySplitPath(src);
    CDuiString dstExtOfPath = ExtensionBySplitPath(dst);
    CDuiString dstExt = ExtensionBySplitExtension(dst);

    if (IsOneOf(srcExt, {L"raf", L"heic"})) return ConvertRafHeic(src, dst);
    if (IsOneOf(srcExt, {L"cr2"})) return ConvertCr2(src, dst);
    if (IsOneOf(srcExt, {L"livp"})) return ConvertLivp(src, dst);
    if (IsOneOf(srcExt, {L"png"}) && IsOneOf(dstExtOfPath, {L"gif"}))
        return ConvertPngToGif(src, dst);
    if (IsOneOf(srcExt, {L"png"})) return ConvertPngFlatten(src, dst);
    if (IsOneOf(srcExt, {L"tif", L"psd"})) return ConvertTifPsd(src, dst);
    if (m_nColorMode == static_cast<int>(ColorMode::Gray))
        return ConvertInKit(src, dst, KitRoute::Gray);
    if (m_nColorMode == static_cast<int>(ColorMode::BlackWhite))
        return ConvertInKit(src, dst, KitRoute::BlackWhite);
    if (IsOneOf(dstExt, {L"pdf"})) return ConvertToPdf(src, dst);
    if (IsOneOf(dstExt, {L"jpg", L"jpeg"})) return ConvertToJpeg(src, dst);
    if (IsOneOf(dstExt, {L"gif"})) return ConvertToGif(src, dst);
    return ConvertInKit(src, dst, KitRoute::Fallback);
}

bool ImageProc::LoadWorkImage(const CDuiString& src) {
    // The earlier picture is freed, not only blanked: it is not needed
    // again, and a batch must not hold two pictures at once.
    m_image.Destroy();
    return m_image.Load(src, CXIMAGE_FORMAT_UNKNOWN) && m_image.IsValid();
}

int ImageProc::ConvertInKit(const CDuiString& src, const CDuiString& dst, KitRoute route) {
    if (!LoadWorkImage(src)) return kLoadFailed;
    if (route == KitRoute::Gray || route == KitRoute::BlackWhite) m_image.GrayScale();
    if (route == KitRoute::BlackWhite) {
        RGBQUAD white{255, 255, 255, 0};
        m_image.Threshold2(128, true, white, true);
    }
    if (route == KitRoute::Fallback && m_nColorMode == static_cast<int>(ColorMode::TrueColor))
        m_image.IncreaseBpp(24);
    return SaveWorkImageAs(dst, ExtensionBySplitExtension(dst)) ? 0 : kSaveFailed;
}

bool ImageProc::SaveWorkImageAs(const CDuiString& dst, const CDuiString& ext) {
    m_written = {};
    // The option pages offer PDF with every colour mode and for resizing,
    // and the watermark and resize runs keep a source's own extension, which
    // may be "tiff" or "jpe": none of them has a format number.
    const bool pdf = IsOneOf(ext, {L"pdf"});
    DWORD format = static_cast<DWORD>(GetFormatId(ext));
    if (IsOneOf(ext, {L"tiff"})) format = CXIMAGE_FORMAT_TIF;
    if (IsOneOf(ext, {L"jpe"})) format = CXIMAGE_FORMAT_JPG;
    if (!pdf && format == CXIMAGE_FORMAT_UNKNOWN) return false;
    // The picture is written in the work folder and then put in place.
    win::TemporaryFile file(L"save-", L".part");
    if (file.path().empty()) return false;
    // Every JPEG of a batch has the batch's quality, whichever route made
    // it: the work image may still carry another from an earlier call.
    m_image.SetJpegQuality(m_nQuality);
    const bool saved = pdf ? WriteWorkImageAsPdf(file.path().c_str()) == 0
                           : m_image.Save(file.path().c_str(), format);
    PendingOutput output(dst);
    return saved && output.Add(file.path().c_str()) &&
           PlaceOutput(output, dst, false, kSaveFailed) == 0;
}

bool ImageProc::SaveWorkImage(const CDuiString& dst) {
    return SaveWorkImageAs(dst, ExtensionAfterLastDot(dst));
}

FormatId ImageProc::GetFormatId(const CDuiString& ext) {
    CDuiString upper = ext;
    upper.MakeUpper();
    for (const FormatEntry& entry : kFormats)
        if (upper == entry.ext) return entry.id;
    return CXIMAGE_FORMAT_UNKNOWN;
}

FormatId ImageProc::GetFormatIdOfPath(const CDuiString& path) {
    // A path without a dot is taken whole, so a file named just "jpg" is a
    // JPEG.
    return GetFormatId(ExtensionAfterLastDot(path));
}

bool ImageProc::IsSupportedFile(const CDuiString& path, bool allowHeic) {
    CDuiString ext = ExtensionBySplitExtension(path);
    ext.MakeLower();
    CDuiString list = L".jpg .png .gif .jpeg .bmp .tif .png .ico .raf .livp .cr2 .psd";
    if (allowHeic) list += L" .heic .hevc";
    return list.Find(ext) >= 0;
}

bool ImageProc::IsHeicFile(const CDuiString& path) {
    return IsOneOf(ExtensionBySplitExtension(path), {L"heic", L"hevc"});
}
