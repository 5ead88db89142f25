/*
 * Turns one JPEG into a one-page PDF that is put together in memory and then written in one go.
 * The picture's size comes from GetMediaSize when that gives both sides, and otherwise from the
 * JPEG bytes. Adding the page reports no result of its own: a read or parse that fails leaves the
 * document without pages, and the zero size at finishing then stops the conversion before anything
 * is written.
 */
#include "pictrans/pdfproc.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "common/filehelpers.h"
#include "cximage/savefile.h"
#include "pictrans/imageproc.h"
#include "win/handles.h"
#include "win/text.h"

namespace {

std::unique_ptr<unsigned char[]> AllocateBytes(int count) {
    return std::unique_ptr<unsigned char[]>(
        new (std::nothrow) unsigned char[static_cast<size_t>(count)]);
}

// Writes the bytes through a temporary name beside the PDF, so that a failed
// write leaves neither a partial file nor a damaged earlier one.
bool WriteWholeFile(const std::string& path, const unsigned char* bytes, int length) {
    return cximage::WriteThroughTemporary(path, ".part", [&](const std::string& temp) {
        win::UniqueFile f(std::fopen(temp.c_str(), "wb"));
        if (!f) return false;
        size_t count = static_cast<size_t>(length);
        bool written = std::fwrite(bytes, 1, count, f.get()) == count;
        // fclose runs first whatever written says, and its result counts because buffered bytes
        // may fail to reach the disk only then. release() keeps f from closing the file again.
        return std::fclose(f.release()) == 0 && written;
    });
}

}  // namespace

PdfProc::PdfProc() : m_nForcedWidth(0), m_nForcedHeight(0) {}

PdfProc::~PdfProc() = default;

int PdfProc::ConvertJpegToPdf(const CDuiString& jpeg, const CDuiString& pdf, float width,
                              float height) {
    // Whole UTF-8 paths: a path cut to a fixed buffer could name another file.
    const std::string jpegPath = win::ToUtf8(jpeg.str());
    const std::string pdfPath = win::ToUtf8(pdf.str());
    // -1 is a file beyond 2 GiB.
    const int size = GetFileLength(jpegPath.c_str());
    if (size <= 0 || size > kPdfMaxJpegBytes) return kPdfNotMade;
    PdfDocumentPtr doc(CreatePdfDocument(width, height));
    if (!doc) return kPdfNotMade;

    const MediaSize media = ImageProc::GetMediaSize(jpeg);
    m_nForcedWidth = media.width;
    m_nForcedHeight = media.height;
    AddJpegFile(jpegPath.c_str(), size, doc.get());

    const int total = FinishPdfDocument(doc.get());
    if (total == 0) return kPdfNotMade;
    std::unique_ptr<unsigned char[]> buffer = AllocateBytes(total);
    if (!buffer) return kPdfNotMade;
    int length = 0;
    // release() hands the document over, since TakePdfDocument frees it; with get(), doc would
    // free it a second time.
    TakePdfDocument(doc.release(), buffer.get(), length);
    return WriteWholeFile(pdfPath, buffer.get(), length) ? kPdfWritten : kPdfNotOpened;
}

void PdfProc::AddJpegFile(const char* path, int size, PdfDocument* doc) {
    if (!path || size <= 0 || size > kPdfMaxJpegBytes) return;
    std::unique_ptr<unsigned char[]> buffer = AllocateBytes(size);
    win::UniqueFile f(std::fopen(path, "rb"));
    if (!buffer || !f) return;
    const int count =
        static_cast<int>(std::fread(buffer.get(), 1, static_cast<size_t>(size), f.get()));
    f.reset();
    // A file that gives fewer bytes than were measured is still added with those that were read; a
    // count of 0 adds nothing.
    if (count < size)
        std::printf("Warning: File %s should be %d Bytes. But only read in %d Bytes.\n", path, size,
                    count);
    if (count == 0) return;

    WORD width = 0;
    WORD height = 0;
    // Both sides must be known: 800 and 0 count as unknown, and the JPEG data is asked instead.
    if (m_nForcedWidth != 0 && m_nForcedHeight != 0) {
        width = static_cast<WORD>(m_nForcedWidth);
        height = static_cast<WORD>(m_nForcedHeight);
    } else if (GetJpegSize(buffer.get(), count, width, height) == 0) {
        return;
    }
    std::printf("Adding %s (%dx%d) into PDF\n", path, width, height);
    // Every page is declared colour: a grey JPEG decodes as grey all the same.
    AddJpegPage(doc, width, height, count, buffer.get(), true);
}
