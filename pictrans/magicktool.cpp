#include "pictrans/magicktool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <string>

#include "common/filehelpers.h"
#include "common/pathsplit.h"
#include "pictrans/pendingoutput.h"
#include "process/cmdline.h"
#include "process/job.h"
#include "process/pipe.h"
#include "process/process.h"
#include "win/errors.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

constexpr DWORD kKilledExitCode = 3;
constexpr const wchar_t* kWorkPrefix = L"magick-";
constexpr const wchar_t* kSourceStem = L"in";
constexpr const wchar_t* kOutputStem = L"out";
constexpr size_t kMaxPlainExtension = 10;
constexpr size_t kMaxCapturedBytes = 1 << 20;

// Right after the source in every command text, so that every later step
// and the output see the picture as its orientation tag says it is shown,
// and the tag (where the output keeps one) says so too. The kit turns the
// pictures it loads the same way; the raw and HEIC decoders turn theirs
// already, and it changes nothing there.
constexpr const wchar_t* kUpright = L" -auto-orient ";
// A JPEG keeps no transparency: without this it shows the colours that the
// transparent parts hid. Each picture of a multi-picture source on its own,
// so that a PSD's layers stay apart.
constexpr const wchar_t* kOnWhite = L"-background white -alpha remove ";

// The tool decodes a picture into the colour space it was stored in: a HEIC
// into YCbCr, a CMYK TIFF or PSD into CMYK, a CIELab TIFF into Lab, and after
// "-colorspace RGB" it works in linear light. Grey weighs the channels that
// are there, so a picture that changes colour is first brought into sRGB,
// where the kit's grey and black and white are computed too, and before it
// is laid on white, which in CMYK or in linear light gives other tones. A
// picture in sRGB already is left as it is. The tool's "-alpha remove" also
// takes white in Lab or YCbCr for a colour of those spaces, and in CMYK it
// drops the black channel of every pixel: a picture with alpha stored so
// goes into sRGB before it is laid on white. One without alpha keeps its
// own colour space, as it always has (a CMYK JPEG stays CMYK).
constexpr const wchar_t* kInSrgb = L"-colorspace sRGB ";
// The kit's grey: ImageMagick's "-colorspace Gray" weighs by ITU-R 709.
constexpr const wchar_t* kGrey = L"-grayscale Rec601Luma ";
// Above half of the range is white: in 8 bits, 128 and up, as in the kit.
constexpr const wchar_t* kTwoLevels = L"-threshold 50% ";
// A grey picture keeps no colour profile: the source's RGB or CMYK profile
// does not describe it, and viewers that manage colour would misread it.
constexpr const wchar_t* kNoColourProfile = L"+profile icc,icm ";

std::wstring Quoted(const CDuiString& path) { return win::QuoteArgument(path.str()); }

bool ChangesColour(const MagickFinish& finish) {
    return finish.colour != MagickFinish::Colour::AsIs;
}

bool LaysOnWhite(const MagickFinish& finish) {
    return finish.onWhite || finish.colour == MagickFinish::Colour::BlackWhite;
}

// What comes before the picture is changed or laid on white (onWhite).
std::wstring IntoSrgb(const MagickFinish& finish, bool onWhite) {
    return ChangesColour(finish) || (onWhite && finish.alphaOutsideRgb) ? kInSrgb : L"";
}

// The one step of every text that lays a picture on white.
std::wstring OnWhite(const MagickFinish& finish) { return IntoSrgb(finish, true) + kOnWhite; }

// The finish's options; laidOnWhite when the text has laid the picture on
// white already (after IntoSrgb).
std::wstring Finishing(const MagickFinish& finish, bool laidOnWhite) {
    std::wstring text = laidOnWhite           ? L""
                        : LaysOnWhite(finish) ? OnWhite(finish)
                                              : IntoSrgb(finish, false);
    switch (finish.colour) {
        case MagickFinish::Colour::AsIs:
            break;
        case MagickFinish::Colour::Gray:
            text += std::wstring(kGrey) + kNoColourProfile;
            break;
        case MagickFinish::Colour::BlackWhite:
            // Laid on white before the threshold, so that a faint part
            // comes out white and not grey.
            text += std::wstring(kGrey) + kTwoLevels + kNoColourProfile;
            break;
    }
    if (finish.jpegQuality > 0) text += L"-quality " + std::to_wstring(finish.jpegQuality) + L" ";
    return text;
}

// An extension that no tool reads anything into, or empty.
CDuiString PlainExtension(const CDuiString& path) {
    CDuiString ext = ExtensionOf(FileNameOf(path));
    if (ext.GetLength() > static_cast<int>(kMaxPlainExtension)) return {};
    for (wchar_t c : ext.str())
        if (c > 0x7F || !std::iswalnum(static_cast<wint_t>(c))) return {};
    return ext;
}

CDuiString WithExtension(const wchar_t* stem, const CDuiString& ext) {
    return ext.IsEmpty() ? CDuiString(stem) : CDuiString(stem) + L"." + ext;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The link must name the source wherever the tool runs.
std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char* cwd = getcwd(nullptr, 0);
    std::string absolute = cwd ? std::string(cwd) + "/" + path : path;
    std::free(cwd);
    return absolute;
}

}  // namespace

CDuiString MagickToolPath(MagickCopy copy) {
    return GetExeDir() + (copy == MagickCopy::Tools ? L"tools/" : L"tools2/") + L"magick";
}

CDuiString NeutralOutputName(const CDuiString& dst) {
    return WithExtension(kOutputStem, PlainExtension(dst));
}

MagickWork::MagickWork(const CDuiString& src, const CDuiString& outputName) : m_output(outputName) {
    const std::string source = AbsolutePath(win::ToUtf8(src.str()));
    if (!IsRegularFile(source)) return;
    std::wstring base = win::ProcessTempDir();
    if (base.empty()) return;
    CDuiString folder(win::CreateUniqueFolder(base, kWorkPrefix));
    if (folder.IsEmpty()) return;
    m_source = WithExtension(kSourceStem, PlainExtension(src));
    m_folder = folder;
    if (symlink(source.c_str(), win::ToUtf8((m_folder + m_source).str()).c_str()) != 0) {
        DeleteFolder(m_folder);
        m_folder.Empty();
    }
}

MagickWork::~MagickWork() {
    if (Ready()) DeleteFolder(m_folder);
}

namespace {

// Starts the copy in the work folder; its temporary files go there too.
DWORD StartTool(MagickCopy copy, const CDuiString& commandText, const CDuiString& folder,
                int stdOut, int stdErr, win::Job& job, win::Process& tool) {
    win::ProcessStart start;
    start.application = MagickToolPath(copy).str();
    start.commandLine = commandText.str();
    start.workingDir = folder.str();
    start.environment = {L"MAGICK_TMPDIR=" + folder.str()};
    start.stdOut = stdOut;
    start.stdErr = stdErr;
    // In a job, the tool dies with the thread that started it: a killed
    // program leaves no tool writing on.
    start.job = &job;
    return win::CreateProcess(start, tool);
}

}  // namespace

DWORD MagickWork::Run(MagickCopy copy, const CDuiString& commandText, DWORD waitMs) {
    if (!Ready()) return ERROR_PATH_NOT_FOUND;
    win::Job job;
    win::Process tool;
    m_endedAtLimit = false;
    if (DWORD err = StartTool(copy, commandText, m_folder, -1, -1, job, tool)) return err;
    m_endedAtLimit = tool.Wait(waitMs) == WAIT_TIMEOUT;
    tool.Terminate(kKilledExitCode);
    return ERROR_SUCCESS;
}

DWORD MagickWork::Capture(MagickCopy copy, const CDuiString& commandText, std::string& output,
                          DWORD& exitCode) {
    output.clear();
    exitCode = win::STILL_ACTIVE;
    if (!Ready()) return ERROR_PATH_NOT_FOUND;
    win::Pipe pipe;
    if (DWORD err = win::CreatePipe(pipe)) return err;
    win::UniqueFd devNull(open("/dev/null", O_WRONLY | O_CLOEXEC));
    win::Job job;
    win::Process tool;
    if (DWORD err =
            StartTool(copy, commandText, m_folder, pipe.write.get(), devNull.get(), job, tool))
        return err;
    pipe.write.reset();
    char buf[4096];
    for (long got; (got = win::ReadPipe(pipe.read.get(), buf, sizeof buf)) > 0;)
        if (output.size() < kMaxCapturedBytes)
            output.append(buf,
                          std::min(static_cast<size_t>(got), kMaxCapturedBytes - output.size()));
    tool.Wait(INFINITE);
    exitCode = tool.ExitCode();
    return ERROR_SUCCESS;
}

std::vector<CDuiString> MagickWork::Written(bool pagesCount) const {
    std::vector<CDuiString> files;
    if (!Ready()) return files;
    const CDuiString output = m_folder + m_output;
    if (IsRegularFile(win::ToUtf8(output.str()))) {
        files.push_back(output);
        return files;
    }
    if (!pagesCount) return files;
    for (size_t page = 0;; ++page) {
        CDuiString name = PageFileOf(output, page);
        if (!IsRegularFile(win::ToUtf8(name.str()))) break;
        files.push_back(name);
    }
    return files;
}

namespace MagickCommand {

CDuiString Convert(const CDuiString& src, const CDuiString& dst, const MagickFinish& finish) {
    return CDuiString(L" convert " + Quoted(src) + kUpright + Finishing(finish, false) +
                      Quoted(dst));
}

CDuiString ConvertNormalized(const CDuiString& src, const CDuiString& dst,
                             const MagickFinish& finish) {
    return CDuiString(L" convert " + Quoted(src) + kUpright + L"-normalize " +
                      Finishing(finish, false) + Quoted(dst));
}

CDuiString Thumbnail(const CDuiString& src, int width, int height, const CDuiString& dst,
                     const MagickFinish& finish) {
    return CDuiString(L" convert " + Quoted(src) + kUpright + L"  -thumbnail " +
                      std::to_wstring(width) + L"x" + std::to_wstring(height) +
                      L"  -colorspace RGB " + Finishing(finish, false) + Quoted(dst));
}

// The page offset and canvas that a PNG may carry (oFFs, vpAg) are dropped
// first: -flatten would lay the picture at that offset on a canvas of that
// size, or off it.
CDuiString FlattenOnWhite(const CDuiString& src, const CDuiString& dst,
                          const MagickFinish& finish) {
    return CDuiString(L" convert " + Quoted(src) + kUpright + IntoSrgb(finish, true) +
                      L"+repage  -background white -flatten -alpha off " + Finishing(finish, true) +
                      Quoted(dst));
}

CDuiString JpegQuality(int quality, const CDuiString& src, const CDuiString& dst,
                       const MagickFinish& finish) {
    MagickFinish onWhite = finish;
    onWhite.onWhite = true;
    return CDuiString(L" convert -quality " + std::to_wstring(quality) + L"% " + Quoted(src) +
                      kUpright + Finishing(onWhite, false) + Quoted(dst));
}

CDuiString Identify(const CDuiString& path) { return CDuiString(L" identify " + Quoted(path)); }

}  // namespace MagickCommand
