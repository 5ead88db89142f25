// The engine's image processor: converts, resizes and watermarks image files
// and reads their pixel sizes. One object serves a whole batch; the shell
// sets the public option fields directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cximage/cximage.h"
#include "duilib/UIlib.h"
#include "pictrans/pendingoutput.h"

using DuiLib::CDuiString;

// Colour mode of ConvertImage; any other value acts as Original.
enum class ColorMode : int { Original = 0, TrueColor = 1, Gray = 2, BlackWhite = 3 };

enum class WatermarkKind : int { Text = 0, Image = 1 };

// The imaging kit's number of a file format (CXIMAGE_FORMAT_*); 0 for none.
using FormatId = int;

// Width and height in pixels; {0, 0} when none was read.
struct MediaSize {
    int width = 0;
    int height = 0;
};

// The side of the watermark position picker: positions count in 1/68ths of
// the picture's width and height.
constexpr int WATERMARK_POS_RANGE = 68;

// ConvertImage's result when the pictures of a multi-picture source would
// take page file names that other files hold, and no other name may be
// taken: nothing was written.
constexpr int kPageFilesTaken = -2;

class ImageProc {
public:
    ImageProc();
    ~ImageProc();
    ImageProc(const ImageProc&) = delete;
    ImageProc& operator=(const ImageProc&) = delete;

    // Values above 100 become 100.
    void SetQuality(std::uint8_t q);
    void SetColorMode(int mode);

    // How the files of a conversion are put in place. Alone, a conversion
    // writes its one file over whatever holds the output path, and page
    // files only where none of their names is taken (kPageFilesTaken
    // otherwise). A batch run says before each row which files the row
    // wrote before: the output may replace those and nothing else, and
    // takes the next free name ("x2 (1).jpg") where other files hold its
    // own. Either way a set of page files is placed whole or not at all.
    void SetOwnEarlierOutput(const std::vector<CDuiString>& files);
    // What the last conversion, resize or watermark wrote; empty after a
    // failure.
    const OutputFiles& GetWrittenOutput() const { return m_written; }

    // Converts src into dst, whose extension names the output format: 0 on
    // success, else a route's failure code (1 save failed, 2 source not
    // loaded, ...).
    int ConvertImage(const CDuiString& src, const CDuiString& dst);

    // The format number of an extension without its dot, ignoring case.
    static FormatId GetFormatId(const CDuiString& ext);
    // GetFormatId of the text after the path's last ".", or of the whole
    // path when it holds none.
    static FormatId GetFormatIdOfPath(const CDuiString& path);
    // Whether the list accepts the file, judged by a substring test of its
    // extension against the list of accepted extensions.
    static bool IsSupportedFile(const CDuiString& path, bool allowHeic);
    static bool IsHeicFile(const CDuiString& path);
    // The pixel size of the file's first stream when it is a video (or
    // picture) stream, read through libavformat.
    static MediaSize GetMediaSize(const CDuiString& path);

    // Routes through the external ImageMagick tool.
    int ConvertRafHeic(const CDuiString& src, const CDuiString& dst);
    int ConvertCr2(const CDuiString& src, const CDuiString& dst);
    int ConvertLivp(const CDuiString& src, const CDuiString& dst);
    int ConvertPngToGif(const CDuiString& src, const CDuiString& dst);
    int ConvertPngFlatten(const CDuiString& src, const CDuiString& dst);
    int ConvertTifPsd(const CDuiString& src, const CDuiString& dst);
    int ConvertToJpeg(const CDuiString& src, const CDuiString& dst);
    int ConvertToGif(const CDuiString& src, const CDuiString& dst);

    // Members of the tool side that nothing in the program calls: a second
    // PNG flatten route, the tool's reading of a pixel size ({0, 0} when it
    // finds none), and video conversion through a first frame or ffmpeg.
    int ConvertPngFlatten2(const CDuiString& src, const CDuiString& dst);
    MediaSize IdentifyImageSize(const CDuiString& path);
    int ConvertThroughParamsJpg(const CDuiString& src, const CDuiString& dst);
    int ConvertVideo(const CDuiString& src, const CDuiString& dst);

    // PDF output through the program's own writer.
    int ConvertToPdf(const CDuiString& src, const CDuiString& dst);

    // Resize and watermarks: 0 saved, 1 save failed, 2 source not loaded;
    // the resize also 1 for a size the kit cannot make, the image watermark
    // also 2 for an empty watermark path and 4 for a watermark picture that
    // does not load.
    int ResizeImage(const CDuiString& src, const CDuiString& dst);
    int AddWatermark(const CDuiString& src, const CDuiString& dst, WatermarkKind kind);
    int AddTextWatermark(const CDuiString& src, const CDuiString& dst);
    int AddImageWatermark(const CDuiString& src, const CDuiString& dst);
    // The text's point: margins plus the picker position scaled to the
    // picture.
    POINT GetTextPosition(int width, int height);
    // The offsets for the kit's Mix (bottom-up rows) that put the watermark's
    // top-left corner at the text point.
    POINT GetImagePosition(int width, int height, int wmWidth, int wmHeight);

    std::uint8_t m_nQuality;
    CxImage m_image;
    int m_nResizeW;
    int m_nResizeH;
    bool m_bResizePercent;
    CDuiString m_strWmText;
    CDuiString m_strWmImage;
    CDuiString m_strFontName;
    int m_nFontSize = 0;
    int m_clrText = 0;
    int m_nMarginX = 0;
    int m_nMarginY = 0;
    int m_nPosX = 0;
    int m_nPosY = 0;
    int m_nColorMode;

private:
    struct ToolRoute;  // imageproc_magick.cpp
    // Runs a route's tool and puts what it wrote in place as dst: 0, the
    // system's error code of a failed start, kPageFilesTaken, or the
    // route's failure code.
    int RunToolRoute(const ToolRoute& route, const CDuiString& src, const CDuiString& dst);
    // Puts the finished files in place as dst under the output rules and
    // keeps what was written: 0, kPageFilesTaken, or `failed`.
    int PlaceOutput(PendingOutput& output, const CDuiString& dst, bool asPages, int failed);

    enum class KitRoute { Gray, BlackWhite, Fallback };
    int ConvertInKit(const CDuiString& src, const CDuiString& dst, KitRoute route);
    // Frees the work image's picture and loads src into it: false when it
    // did not load.
    bool LoadWorkImage(const CDuiString& src);
    // Saves the work image into dst in the format that the extension ext
    // names: its FormatId, or a one-page PDF through the program's own
    // writer for "pdf", TIFF for "tiff" and JPEG for "jpe". False when
    // nothing was written.
    bool SaveWorkImageAs(const CDuiString& dst, const CDuiString& ext);
    // The same with the extension that GetFormatIdOfPath reads from dst.
    bool SaveWorkImage(const CDuiString& dst);
    // Writes the work image as the one page of a PDF at path (a file of
    // the work folder), as ConvertToPdf does after loading; ConvertToPdf's
    // results.
    int WriteWorkImageAsPdf(const CDuiString& path);

    OutputRules m_outputRules;
    OutputFiles m_written;
};
