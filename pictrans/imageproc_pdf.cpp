// PDF output: the picture is saved again as a JPEG, which the program's own
// writer wraps into a one-page PDF 8.5 inches wide.
#include <unistd.h>

#include <string>

#include "pictrans/imageproc.h"
#include "pictrans/pdfproc.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

constexpr float kPageWidthInches = 8.5f;
constexpr float kDefaultPageHeightInches = 11.0f;
constexpr BYTE kJpegQuality = 100;
constexpr long kJpegDpi = 96;

// The JPEG rendition: a new file in the process's work folder, never in the
// source's folder, where a kill would leave it in the user's sight; removed
// when this goes.
class TemporaryJpeg {
public:
    TemporaryJpeg() {
        std::wstring folder = win::ProcessTempDir();
        if (!folder.empty()) m_path = win::CreateUniqueFile(folder, kPrefix, L".jpg");
    }
    TemporaryJpeg(const TemporaryJpeg&) = delete;
    TemporaryJpeg& operator=(const TemporaryJpeg&) = delete;
    ~TemporaryJpeg() {
        if (!m_path.empty()) unlink(win::ToUtf8(m_path).c_str());
    }

    // Empty when no file could be made.
    const std::wstring& path() const { return m_path; }

private:
    static constexpr const wchar_t* kPrefix = L"tmplinshiwenjian";
    std::wstring m_path;
};

}  // namespace

int ImageProc::ConvertToPdf(const CDuiString& src, const CDuiString& dst) {
    // A failed load must not let the picture of an earlier call be written.
    if (!LoadWorkImage(src)) return kPdfNotMade;
    return WriteWorkImageAsPdf(dst);
}

int ImageProc::WriteWorkImageAsPdf(const CDuiString& dst) {
    PdfProc pdf;
    // The page's JPEG keeps no alpha: transparent parts are laid on white
    // rather than showing the colours they hid.
    m_image.AlphaStrip();
    // The page declares its image as RGB, so a grey picture is saved with
    // three channels too: a one-channel JPEG under that declaration renders
    // as a smeared strip.
    if (!m_image.IncreaseBpp(24)) return kPdfNotMade;
    TemporaryJpeg jpeg;
    if (jpeg.path().empty()) return kPdfNotMade;
    m_image.SetJpegQuality(kJpegQuality);
    m_image.SetXDPI(kJpegDpi);
    m_image.SetYDPI(kJpegDpi);
    if (!m_image.Save(jpeg.path().c_str(), CXIMAGE_FORMAT_JPG)) return kPdfNotMade;

    const DWORD width = m_image.GetWidth();
    const DWORD height = m_image.GetHeight();
    const float pageHeight =
        width == 0 ? kDefaultPageHeightInches
                   : static_cast<float>(height) * kPageWidthInches / static_cast<float>(width);
    return pdf.ConvertJpegToPdf(jpeg.path(), dst, kPageWidthInches, pageHeight);
}
