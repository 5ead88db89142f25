// ImageMagick's command-line tool as the routes start it: one of the two
// copies of the launcher beside the program, a fixed command text per route,
// and the wait that the route allows.
#pragma once

#include "duilib/UIlib.h"
#include "win/wintypes.h"

using DuiLib::CDuiString;

enum class MagickCopy { Tools, Tools2 };

// The copy's launcher: the program's folder + "tools/" or "tools2/" +
// "magick".
CDuiString MagickToolPath(MagickCopy copy);

// Starts the copy with the command text (hidden, nothing inherited), waits
// up to waitMs (INFINITE for no limit), then ends it with exit code 3 if it
// still runs. 0, or the system's error code when it failed to start. Only
// the files it leaves tell whether it worked.
DWORD RunMagick(MagickCopy copy, const CDuiString& commandText, DWORD waitMs);

// The command texts. Each begins with a blank, so the tool sees an empty
// program name and the subcommand as its first argument; every path is in
// double quotes, escaped so that it reaches the tool as one argument
// whatever it holds.
namespace MagickCommand {
// ` convert "<src>" "<dst>"`
CDuiString Convert(const CDuiString& src, const CDuiString& dst);
// ` convert "<src>" -normalize "<dst>"`
CDuiString ConvertNormalized(const CDuiString& src, const CDuiString& dst);
// ` convert "<src>"   -thumbnail <W>x<H>  -colorspace RGB "<dst>"`
CDuiString Thumbnail(const CDuiString& src, int width, int height, const CDuiString& dst);
// ` convert "<src>"  -background white -flatten -alpha off "<dst>"`
CDuiString FlattenOnWhite(const CDuiString& src, const CDuiString& dst);
// ` convert -quality <q>% "<src>" "<dst>"`
CDuiString JpegQuality(int quality, const CDuiString& src, const CDuiString& dst);
// ` identify "<path>"`
CDuiString Identify(const CDuiString& path);
}  // namespace MagickCommand
