// ImageMagick's command-line tool as the routes start it: one of the two
// copies of the launcher beside the program, a fixed command text per route,
// and the wait that the route allows.
#pragma once

#include <string>
#include <vector>

#include "duilib/UIlib.h"
#include "win/wintypes.h"

using DuiLib::CDuiString;

enum class MagickCopy { Tools, Tools2 };

// The copy's launcher: the program's folder + "tools/" or "tools2/" +
// "magick".
CDuiString MagickToolPath(MagickCopy copy);

// One run of the tool in a work folder of its own, where it sees only
// neutral names: "in" with the source's extension (a link to the source)
// and the output name that the route gives. ImageMagick reads "[...]", "*",
// "?", "{...}", "%d", "%[...]" and a "format:" prefix in a name as
// instructions, so no name of the user's ever reaches it. The folder is the
// tool's current folder and also takes its own temporary files
// (MAGICK_TMPDIR); it is removed with everything in it, also when the tool
// was killed.
class MagickWork {
public:
    // A source that is not a regular file (a pipe, a device, a folder) is
    // refused: the tool could wait on it for ever.
    MagickWork(const CDuiString& src, const CDuiString& outputName);
    MagickWork(const MagickWork&) = delete;
    MagickWork& operator=(const MagickWork&) = delete;
    ~MagickWork();

    // False when the source was refused or no folder could be made.
    bool Ready() const { return !m_folder.IsEmpty(); }
    // The names the command text gives the tool, relative to the folder.
    const CDuiString& Source() const { return m_source; }
    const CDuiString& Output() const { return m_output; }

    // Starts the copy with the command text (hidden, nothing inherited; it
    // dies with the thread that started it), waits up to waitMs (INFINITE
    // for no limit), then ends it with exit code 3 if it still runs. 0, or
    // the system's error code when it failed to start.
    DWORD Run(MagickCopy copy, const CDuiString& commandText, DWORD waitMs);
    // Whether the last Run ended the tool at its limit.
    bool EndedAtLimit() const { return m_endedAtLimit; }
    // Runs the copy to its end and keeps its standard output (what it says
    // on its error stream is dropped): 0 and the exit code, or the system's
    // error code when it failed to start.
    DWORD Capture(MagickCopy copy, const CDuiString& commandText, std::string& output,
                  DWORD& exitCode);

    // Full paths of what the tool wrote: the output; or, with pagesCount,
    // when the output is missing, its page files in order ("<stem>-0.<ext>",
    // "<stem>-1.<ext>", ..., as ImageMagick names the images of a
    // multi-image source). Empty when there is none.
    std::vector<CDuiString> Written(bool pagesCount) const;

private:
    CDuiString m_folder;  // ending in "/"; empty when not ready
    CDuiString m_source;
    CDuiString m_output;
    bool m_endedAtLimit = false;
};

// "out" and the target's extension, when that is plain letters and digits.
CDuiString NeutralOutputName(const CDuiString& dst);

// What a batch asks of every picture that a route writes, beyond the
// route's own steps; nothing by default. Its options stand right before the
// output's name.
struct MagickFinish {
    enum class Colour { AsIs, Gray, BlackWhite };
    // Gray: the kit's grey (luma of ITU-R 601 on the picture in sRGB), with
    // no colour profile.
    // BlackWhite: transparent parts laid on white, that grey, then white
    // from 128 of 255 up and black below, as the kit's black and white.
    Colour colour = Colour::AsIs;
    // A target that keeps no transparency (JPEG): transparent and
    // half-transparent parts laid on white.
    bool onWhite = false;
    // The source holds pictures with alpha whose colours are stored as CMYK,
    // Lab or YCbCr: they are brought into sRGB before they are laid on white.
    bool alphaOutsideRgb = false;
    // For a JPEG target: its quality, 1 to 100; 0 for none.
    int jpegQuality = 0;
};

// The command texts. Each begins with a blank, so the tool sees an empty
// program name and the subcommand as its first argument; every path is in
// double quotes, escaped so that it reaches the tool as one argument
// whatever it holds. "-auto-orient" after the source turns the picture as
// its orientation tag says, so that no output shows it sideways.
namespace MagickCommand {
// ` convert "<src>" -auto-orient <finish>"<dst>"`, where <finish> is made of
//   "-colorspace sRGB " where the finish changes the colours, or lays a
//   picture stored outside RGB on white;
//   "-background white -alpha remove " where it lays the picture on white
//   (onWhite, and black and white), unless the text has done so already;
//   "-grayscale Rec601Luma +profile icc,icm " for grey, or
//   "-grayscale Rec601Luma -threshold 50% +profile icc,icm " for black and
//   white;
//   "-quality <q> " for a JPEG;
// empty when the finish asks nothing.
CDuiString Convert(const CDuiString& src, const CDuiString& dst, const MagickFinish& finish = {});
// ` convert "<src>" -auto-orient -normalize <finish>"<dst>"`
CDuiString ConvertNormalized(const CDuiString& src, const CDuiString& dst,
                             const MagickFinish& finish = {});
// ` convert "<src>" -auto-orient   -thumbnail <W>x<H>  -colorspace RGB <finish>"<dst>"`
CDuiString Thumbnail(const CDuiString& src, int width, int height, const CDuiString& dst,
                     const MagickFinish& finish = {});
// ` convert "<src>" -auto-orient [-colorspace sRGB ]+repage  -background white -flatten -alpha off
// <finish>"<dst>"`, where the finish would bring the picture into sRGB
CDuiString FlattenOnWhite(const CDuiString& src, const CDuiString& dst,
                          const MagickFinish& finish = {});
// ` convert -quality <q>% "<src>" -auto-orient <finish>"<dst>"`, the finish
// laying the picture on white
CDuiString JpegQuality(int quality, const CDuiString& src, const CDuiString& dst,
                       const MagickFinish& finish = {});
// ` identify "<path>"`
CDuiString Identify(const CDuiString& path);
}  // namespace MagickCommand
