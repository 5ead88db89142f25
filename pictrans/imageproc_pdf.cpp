// PDF output: the picture is saved again as a JPEG, which the program's own
// writer wraps into a one-page PDF 8.5 inches wide.
#include <string>

#include "pictrans/imageproc.h"
#include "pictrans/pdfproc.h"
#include "win/tempdir.h"

namespace {

constexpr float kPageWidthInches = 8.5f;
constexpr float kDefaultPageHeightInches = 11.0f;
constexpr BYTE kJpegQuality = 100;
constexpr long kJpegDpi = 96;
// The JPEG rendition lies in the process's work folder, never in the
// source's folder, where a kill would leave it in the user's sight.
constexpr const wchar_t* kJpegPrefix = L"tmplinshiwenjian";

}  // namespace

int ImageProc::ConvertToPdf(const CDuiString& src, const CDuiString& dst) {
    m_written = {};
    // A failed load must not let the picture of an earlier call be written.
    if (!LoadWorkImage(src)) return kPdfNotMade;
    win::TemporaryFile pdf(L"pdf-", L".pdf");
    if (pdf.path().empty()) return kPdfNotOpened;
    if (int result = WriteWorkImageAsPdf(pdf.path().c_str())) return result;
    PendingOutput output(dst);
    if (!output.Add(pdf.path().c_str())) return kPdfNotOpened;
    return PlaceOutput(output, dst, false, kPdfNotOpened);
}

int ImageProc::WriteWorkImageAsPdf(const CDuiString& path) {
    PdfProc pdf;
    // The page declares its image as RGB, so a grey picture is saved with
    // three channels too: a one-channel JPEG under that declaration renders
    // as a smeared strip. (The JPEG writer lays transparent parts on white.)
    if (!m_image.IncreaseBpp(24)) return kPdfNotMade;
    win::TemporaryFile jpeg(kJpegPrefix, L".jpg");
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
    return pdf.ConvertJpegToPdf(jpeg.path(), path, kPageWidthInches, pageHeight);
}
