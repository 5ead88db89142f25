// The routes that convert through ImageMagick's command-line tool. The tool
// works on neutral names in a folder of its own; what it wrote counts only
// when it ended by itself and its file is a whole picture, and is then put in
// place.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/filehelpers.h"
#include "common/pathsplit.h"
#include "pictrans/imageproc.h"
#include "pictrans/magicktool.h"
#include "pictrans/picturestructure.h"
#include "win/errors.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

constexpr DWORD kToolLimitMs = 20000;
constexpr int kNoOutput = 1;
constexpr int kMissingOutput = -1;
constexpr int kEmptySource = 33;
constexpr const wchar_t* kGifWorkName = L"abtmp.gif";
// A PDF target: the tool writes a lossless picture, with its alpha, which
// the program's own PDF writer then wraps (ImageMagick's PDF writer is
// forbidden by the system's policy).
constexpr const wchar_t* kPdfPageName = L"out.png";

using CommandText = std::function<CDuiString(const CDuiString& src, const CDuiString& dst)>;

bool HasExtension(const CDuiString& dst, std::initializer_list<const wchar_t*> extensions) {
    CDuiString stem, ext;
    SplitExtension(dst, stem, ext);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const wchar_t* e) { return ext.CompareNoCase(e) == 0; });
}

bool IsPdf(const CDuiString& dst) { return HasExtension(dst, {L"pdf"}); }

// The names under which the tool writes a JPEG, as the kit's saves read them.
bool IsJpeg(const CDuiString& dst) { return HasExtension(dst, {L"jpg", L"jpeg", L"jpe"}); }

// The tool reads a quality of 0 as its own default; the JPEG library makes
// 1 of it.
int ToolQuality(std::uint8_t quality) { return std::max(1, static_cast<int>(quality)); }

// What a JPEG asks of the tool: transparent parts laid on white, in sRGB
// where the source stores them otherwise.
MagickFinish JpegFinish(const CDuiString& src) {
    MagickFinish finish;
    finish.onWhite = true;
    finish.alphaOutsideRgb = CxImage::StoresAlphaOutsideRgb(src);
    return finish;
}

// The batch's colour mode and, for a JPEG, its quality and white behind, as
// the tool writes them. Original, true colour and any other mode ask for no
// colour: the tool keeps the picture's own.
MagickFinish FinishOf(const ImageProc& proc, const CDuiString& src, const CDuiString& dst) {
    MagickFinish finish = IsJpeg(dst) ? JpegFinish(src) : MagickFinish{};
    if (proc.m_nColorMode == static_cast<int>(ColorMode::Gray))
        finish.colour = MagickFinish::Colour::Gray;
    else if (proc.m_nColorMode == static_cast<int>(ColorMode::BlackWhite))
        finish.colour = MagickFinish::Colour::BlackWhite;
    if (IsJpeg(dst)) finish.jpegQuality = ToolQuality(proc.m_nQuality);
    return finish;
}

// A route's command text that carries the batch's finish for src and dst.
template <typename Text>
CommandText Finished(const ImageProc& proc, const CDuiString& src, const CDuiString& dst,
                     Text text) {
    return [finish = FinishOf(proc, src, dst), text](const CDuiString& in, const CDuiString& out) {
        return text(in, out, finish);
    };
}

// Empty, cut short, unreadable: none of these passes for the output. The
// formats the routes mostly write are read for their structure, at a small
// part of the cost of a decode; the kit decodes the others.
bool IsWholePicture(const CDuiString& path) {
    switch (ReadPictureFileStructure(win::ToUtf8(path.str()))) {
        case PictureStructure::Whole:
            return true;
        case PictureStructure::Broken:
            return false;
        case PictureStructure::NotRead:
            break;
    }
    CxImage picture(CXIMAGE_FORMAT_UNKNOWN);
    return picture.Load(path, CXIMAGE_FORMAT_UNKNOWN) && picture.IsValid();
}

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) {
        return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    });
    return text;
}

}  // namespace

// A route: which copy of the tool runs, how long it may, the command text,
// and what counts as its output.
struct ImageProc::ToolRoute {
    MagickCopy copy;
    DWORD waitMs;
    CommandText text;
    // Whether page files stand for the output ("<stem>-0.<ext>", ...).
    bool pagesCount;
    // The code when the tool leaves no usable output.
    int failed;
    // The name the tool writes under, when not one made of dst's extension.
    CDuiString outputName = {};
};

// Every page is whole and on the output's file system before any is put in
// place.
int ImageProc::RunToolRoute(const ToolRoute& route, const CDuiString& src, const CDuiString& dst) {
    m_written = {};
    const bool pdf = IsPdf(dst);
    MagickWork work(src, !route.outputName.IsEmpty() ? route.outputName
                         : pdf                       ? CDuiString(kPdfPageName)
                                                     : NeutralOutputName(dst));
    if (!work.Ready()) return route.failed;
    if (DWORD err = work.Run(route.copy, route.text(work.Source(), work.Output()), route.waitMs))
        return static_cast<int>(err);
    // What a tool ended at its limit wrote may look whole and still lack
    // frames or pages.
    if (work.EndedAtLimit()) return route.failed;
    const std::vector<CDuiString> written = work.Written(route.pagesCount);
    if (written.empty()) return route.failed;
    // The PDF writer loads each page itself and fails on what it cannot read.
    if (!pdf && !std::all_of(written.begin(), written.end(), IsWholePicture)) return route.failed;
    PendingOutput output(dst);
    std::vector<std::unique_ptr<win::TemporaryFile>> pdfPages;
    for (const CDuiString& page : written) {
        if (!pdf) {
            if (!output.Add(page)) return route.failed;
            continue;
        }
        const auto& pdfPage =
            pdfPages.emplace_back(std::make_unique<win::TemporaryFile>(L"pdf-", L".pdf"));
        const CDuiString path = pdfPage->path().c_str();
        if (path.IsEmpty() || !LoadWorkImage(page) || WriteWorkImageAsPdf(path) != 0 ||
            !output.Add(path))
            return route.failed;
    }
    const bool pages = FileNameOf(written.front()) != work.Output();
    return PlaceOutput(output, dst, pages, route.failed);
}

int ImageProc::ConvertRafHeic(const CDuiString& src, const CDuiString& dst) {
    return RunToolRoute({MagickCopy::Tools, kToolLimitMs,
                         Finished(*this, src, dst, MagickCommand::Convert), false, kNoOutput},
                        src, dst);
}

int ImageProc::ConvertCr2(const CDuiString& src, const CDuiString& dst) {
    return RunToolRoute(
        {MagickCopy::Tools, kToolLimitMs,
         Finished(*this, src, dst, MagickCommand::ConvertNormalized), false, kNoOutput},
        src, dst);
}

int ImageProc::ConvertPngToGif(const CDuiString& src, const CDuiString& dst) {
    // The size comes from the header: decoding the whole picture only to
    // measure it cost its full memory and time.
    DWORD width = 0, height = 0;
    if (!CxImage::ReadSize(src, width, height) || width > INT_MAX || height > INT_MAX)
        return kEmptySource;
    auto text = [width, height](const CDuiString& in, const CDuiString& out,
                                const MagickFinish& finish) {
        return MagickCommand::Thumbnail(in, static_cast<int>(width), static_cast<int>(height), out,
                                        finish);
    };
    return RunToolRoute(
        {MagickCopy::Tools, kToolLimitMs, Finished(*this, src, dst, text), false, kNoOutput}, src,
        dst);
}

int ImageProc::ConvertPngFlatten(const CDuiString& src, const CDuiString& dst) {
    return RunToolRoute(
        {MagickCopy::Tools2, INFINITE, Finished(*this, src, dst, MagickCommand::FlattenOnWhite),
         false, kNoOutput},
        src, dst);
}

int ImageProc::ConvertPngFlatten2(const CDuiString& src, const CDuiString& dst) {
    return ConvertPngFlatten(src, dst);
}

int ImageProc::ConvertTifPsd(const CDuiString& src, const CDuiString& dst) {
    return RunToolRoute({MagickCopy::Tools2, INFINITE,
                         Finished(*this, src, dst, MagickCommand::Convert), true, kNoOutput},
                        src, dst);
}

int ImageProc::ConvertToJpeg(const CDuiString& src, const CDuiString& dst) {
    auto text = [quality = ToolQuality(m_nQuality), finish = JpegFinish(src)](
                    const CDuiString& in, const CDuiString& out) {
        return MagickCommand::JpegQuality(quality, in, out, finish);
    };
    return RunToolRoute({MagickCopy::Tools2, INFINITE, text, true, kMissingOutput}, src, dst);
}

// The tool writes the GIF under the work folder's own name, never into a
// fixed name that another user could prepare; it then replaces dst.
int ImageProc::ConvertToGif(const CDuiString& src, const CDuiString& dst) {
    auto text = [](const CDuiString& in, const CDuiString& out) {
        return MagickCommand::Convert(in, out);
    };
    return RunToolRoute(
        {MagickCopy::Tools, kToolLimitMs, text, false, kMissingOutput, kGifWorkName}, src, dst);
}

// Only the tool's answer on success counts: its error text may hold any
// name, and a name may hold "2024x08".
MediaSize ImageProc::IdentifyImageSize(const CDuiString& path) {
    MagickWork work(path, CDuiString());
    std::string output;
    DWORD exitCode = 0;
    if (!work.Ready() ||
        work.Capture(MagickCopy::Tools, MagickCommand::Identify(work.Source()), output, exitCode) ||
        exitCode != 0)
        return {};
    std::wstring text = Lower(win::FromUtf8(output));
    // The answer starts with the name, whose own letters x must not count.
    std::wstring name = Lower(work.Source().str());
    size_t from = text.rfind(name, 0) == 0 ? name.size() : 0;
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
