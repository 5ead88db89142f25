// Video conversion through a first frame written by the tool, or through
// ffmpeg beside the program.
#include "common/filehelpers.h"
#include "common/runsoftwareutil.h"
#include "common/toolpaths.h"
#include "pictrans/imageproc.h"
#include "pictrans/magicktool.h"
#include "process/cmdline.h"
#include "win/errors.h"
#include "win/placefile.h"
#include "win/text.h"

namespace {

constexpr DWORD kFrameLimitMs = 10000;
constexpr const wchar_t* kFrameName = L"params.jpg";
constexpr int kHidden = 0;

}  // namespace

int ImageProc::ConvertThroughParamsJpg(const CDuiString& src, const CDuiString& dst) {
    if (src.IsEmpty() || dst.IsEmpty()) return -1;
    std::remove(win::ToUtf8(GetParamsJpgPath().str()).c_str());
    WriteParamsData(src);
    AppendParamsLine(GetParamsJpgPath());
    // The tool writes the frame under its bare name in a work folder of its
    // own; it then lands in the current folder.
    MagickWork work(src, kFrameName);
    if (!work.Ready()) return -1;
    if (DWORD err = work.Run(MagickCopy::Tools, MagickCommand::Convert(work.Source(), kFrameName),
                             kFrameLimitMs))
        return static_cast<int>(err);
    std::vector<CDuiString> written = work.Written(false);
    if (written.empty() ||
        !win::MoveFileIntoPlace(win::ToUtf8(written.front().str()), win::ToUtf8(kFrameName)))
        return -1;
    if (!FileExists(kFrameName)) return -1;
    ConvertImage(kFrameName, dst);
    return 0;
}

int ImageProc::ConvertVideo(const CDuiString& src, const CDuiString& dst) {
    if (ConvertThroughParamsJpg(src, dst) == 0) return 0;
    std::wstring args =
        L" -i " + win::QuoteArgument(src.str()) + L" " + win::QuoteArgument(dst.str()) + L" -y";
    // Waits for ffmpeg to end before looking for its output.
    CRunSoftwareUtil::Instance()->Run((GetExeDir() + L"ffmpeg").GetData(), args.c_str(), kHidden,
                                      nullptr, INFINITE, nullptr, nullptr);
    return FileExists(dst) ? 0 : -1;
}
