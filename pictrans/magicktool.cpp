#include "pictrans/magicktool.h"

#include <string>

#include "common/filehelpers.h"
#include "process/cmdline.h"
#include "process/process.h"
#include "win/errors.h"

namespace {

constexpr DWORD kKilledExitCode = 3;

std::wstring Quoted(const CDuiString& path) { return win::QuoteArgument(path.str()); }

}  // namespace

CDuiString MagickToolPath(MagickCopy copy) {
    return GetExeDir() + (copy == MagickCopy::Tools ? L"tools/" : L"tools2/") + L"magick";
}

DWORD RunMagick(MagickCopy copy, const CDuiString& commandText, DWORD waitMs) {
    win::ProcessStart start;
    start.application = MagickToolPath(copy).str();
    start.commandLine = commandText.str();
    win::Process tool;
    if (DWORD err = win::CreateProcess(start, tool)) return err;
    tool.Wait(waitMs);
    tool.Terminate(kKilledExitCode);
    return ERROR_SUCCESS;
}

namespace MagickCommand {

CDuiString Convert(const CDuiString& src, const CDuiString& dst) {
    return CDuiString(L" convert " + Quoted(src) + L" " + Quoted(dst));
}

CDuiString ConvertNormalized(const CDuiString& src, const CDuiString& dst) {
    return CDuiString(L" convert " + Quoted(src) + L" -normalize " + Quoted(dst));
}

CDuiString Thumbnail(const CDuiString& src, int width, int height, const CDuiString& dst) {
    return CDuiString(L" convert " + Quoted(src) + L"   -thumbnail " + std::to_wstring(width) +
                      L"x" + std::to_wstring(height) + L"  -colorspace RGB " + Quoted(dst));
}

CDuiString FlattenOnWhite(const CDuiString& src, const CDuiString& dst) {
    return CDuiString(L" convert " + Quoted(src) + L"  -background white -flatten -alpha off " +
                      Quoted(dst));
}

CDuiString JpegQuality(int quality, const CDuiString& src, const CDuiString& dst) {
    return CDuiString(L" convert -quality " + std::to_wstring(quality) + L"% " + Quoted(src) +
                      L" " + Quoted(dst));
}

CDuiString Identify(const CDuiString& path) { return CDuiString(L" identify " + Quoted(path)); }

}  // namespace MagickCommand
