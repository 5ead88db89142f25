// The routes that convert through ImageMagick's command-line tool. Only the
// files that exist after the tool has ended decide the result.
#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "common/filehelpers.h"
#include "common/pathsplit.h"
#include "common/processhelpers.h"
#include "pictrans/imageproc.h"
#include "pictrans/magicktool.h"
#include "win/errors.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

constexpr DWORD kToolLimitMs = 20000;
constexpr int kNoOutput = 1;
constexpr int kMissingOutput = -1;
constexpr int kEmptySource = 33;
constexpr const wchar_t* kGifWorkPrefix = L"vcontmp-";
constexpr const wchar_t* kGifWorkName = L"abtmp.gif";

// The tool's failure to start, or code when dst does not exist afterwards.
int RunThenTest(MagickCopy copy, const CDuiString& text, DWORD waitMs, const CDuiString& dst,
                int code) {
    if (DWORD err = RunMagick(copy, text, waitMs)) return static_cast<int>(err);
    return FileExists(dst) ? 0 : code;
}

// ImageMagick writes the images of a multi-image source as <stem>-0.<ext>,
// <stem>-1.<ext>, ...; the first one stands for dst.
bool OutputOrFirstPageExists(const CDuiString& dst) {
    if (FileExists(dst)) return true;
    CDuiString stem, ext, dir;
    SplitPath(dst, stem, ext, dir);
    return FileExists(dir + stem + L"-0." + ext);
}

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) {
        return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    });
    return text;
}

bool CopyReplacing(const CDuiString& from, const CDuiString& to) {
    std::error_code ec;
    std::filesystem::copy_file(win::ToUtf8(from.str()), win::ToUtf8(to.str()),
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

}  // namespace

int ImageProc::ConvertRafHeic(const CDuiString& src, const CDuiString& dst) {
    return RunThenTest(MagickCopy::Tools, MagickCommand::Convert(src, dst), kToolLimitMs, dst,
                       kNoOutput);
}

int ImageProc::ConvertCr2(const CDuiString& src, const CDuiString& dst) {
    return RunThenTest(MagickCopy::Tools, MagickCommand::ConvertNormalized(src, dst), kToolLimitMs,
                       dst, kNoOutput);
}

int ImageProc::ConvertPngToGif(const CDuiString& src, const CDuiString& dst) {
    CxImage source(CXIMAGE_FORMAT_UNKNOWN);
    source.Load(src, CXIMAGE_FORMAT_UNKNOWN);
    auto width = static_cast<int>(source.GetWidth());
    auto height = static_cast<int>(source.GetHeight());
    if (static_cast<long long>(width) * height == 0) return kEmptySource;
    return RunThenTest(MagickCopy::Tools, MagickCommand::Thumbnail(src, width, height, dst),
                       kToolLimitMs, dst, kNoOutput);
}

int ImageProc::ConvertPngFlatten(const CDuiString& src, const CDuiString& dst) {
    return RunThenTest(MagickCopy::Tools2, MagickCommand::FlattenOnWhite(src, dst), INFINITE, dst,
                       kNoOutput);
}

int ImageProc::ConvertPngFlatten2(const CDuiString& src, const CDuiString& dst) {
    return ConvertPngFlatten(src, dst);
}

int ImageProc::ConvertTifPsd(const CDuiString& src, const CDuiString& dst) {
    if (DWORD err = RunMagick(MagickCopy::Tools2, MagickCommand::Convert(src, dst), INFINITE))
        return static_cast<int>(err);
    return OutputOrFirstPageExists(dst) ? 0 : kNoOutput;
}

int ImageProc::ConvertToJpeg(const CDuiString& src, const CDuiString& dst) {
    CDuiString text = MagickCommand::JpegQuality(m_nQuality, src, dst);
    if (DWORD err = RunMagick(MagickCopy::Tools2, text, INFINITE)) return static_cast<int>(err);
    return OutputOrFirstPageExists(dst) ? 0 : kMissingOutput;
}

// The tool writes the GIF into a fresh folder of the user's own, never into
// a fixed name that another user could prepare, and it is copied to dst.
int ImageProc::ConvertToGif(const CDuiString& src, const CDuiString& dst) {
    std::wstring base = win::PrivateTempDir();
    CDuiString work =
        base.empty() ? CDuiString() : CDuiString(win::CreateUniqueFolder(base, kGifWorkPrefix));
    if (work.IsEmpty()) return kMissingOutput;
    CDuiString gif = work + kGifWorkName;
    int result = kMissingOutput;
    DWORD err = RunMagick(MagickCopy::Tools, MagickCommand::Convert(src, gif), kToolLimitMs);
    if (err)
        result = static_cast<int>(err);
    else if (FileExists(gif))
        result = CopyReplacing(gif, dst) ? 0 : kMissingOutput;
    DeleteFolder(work);
    return result;
}

MediaSize ImageProc::IdentifyImageSize(const CDuiString& path) {
    CDuiString output;
    RunCaptureOutput(MagickToolPath(MagickCopy::Tools), MagickCommand::Identify(path), output,
                     nullptr);
    std::wstring text = Lower(output.str());
    // The output starts with the path, whose own letters x must not count.
    std::wstring lowerPath = Lower(path.str());
    size_t from = text.rfind(lowerPath, 0) == 0 ? lowerPath.size() : 0;
    size_t x = text.find(L'x', from);
    if (x == std::wstring::npos) return {};
    size_t start = text.rfind(L' ', x);
    if (start == std::wstring::npos) return {};
    size_t end = text.find(L' ', x);
    std::wstring token = text.substr(start + 1, end == std::wstring::npos ? end : end - start - 1);
    size_t split = token.find(L'x');
    return MediaSize{win::Wtoi(token.substr(0, split).c_str()),
                     win::Wtoi(token.substr(split + 1).c_str())};
}
