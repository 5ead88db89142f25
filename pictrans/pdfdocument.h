// The PDF writer: builds, in memory, a PDF 1.3 file in which every page shows
// one JPEG image drawn over the whole page. The JPEG bytes are embedded
// unchanged as a DCT-encoded image; the writer never looks into them, so
// their size and colour are the caller's word.
//
// Calls run in this order: CreatePdfDocument; AddJpegPage once per page;
// FinishPdfDocument once; a buffer of the size it returned; TakePdfDocument,
// which frees the document.
#pragma once

#include <memory>

inline constexpr int kPdfMaxPages = 256;
// Object 0, the page tree, the catalog and five objects per page.
inline constexpr int kPdfXrefEntries = 3 + 5 * kPdfMaxPages;
inline constexpr int kPdfXrefEntrySize = 21;
inline constexpr int kPdfHeaderTextSize = 64;
inline constexpr int kPdfTrailerTextSize = 28476;
inline constexpr int kPdfObjectTextSize = 256;
inline constexpr int kPdfTailTextSize = 512;

// One page: the image object's head, the JPEG bytes, then the end of the
// image stream and the page's other four objects.
struct PdfPageNode {
    std::unique_ptr<PdfPageNode> next;
    std::unique_ptr<unsigned char[]> data;
    int length;
    int width;
    int height;
    int pageObject;
    char objectText[kPdfObjectTextSize];
    char tailText[kPdfTailTextSize];
};

// The file is headerText, then for each page its objectText, data and
// tailText, then trailerText.
struct PdfDocument {
    std::unique_ptr<PdfPageNode> firstPage;
    PdfPageNode* lastPage;
    int pageCount;
    char headerText[kPdfHeaderTextSize];
    char trailerText[kPdfTrailerTextSize];
    char pdfXREF[kPdfXrefEntries][kPdfXrefEntrySize];
    int pageWidth;   // points
    int pageHeight;  // points
    int nextObject;
    int currentOffset;  // bytes of the file produced so far
    int imageCounter;
};

// A document whose pages measure width x height inches, or null when memory
// is short or the size in points does not fit an int.
PdfDocument* CreatePdfDocument(double width, double height);

// Adds a page showing a copy of the JPEG bytes: 0 when added, 1 when not
// (no document, 256 pages already, memory short, a finished document, or a
// file that would outgrow an int).
int AddJpegPage(PdfDocument* doc, int width, int height, int length, const unsigned char* data,
                bool colour);

// Writes the trailer; the finished file's size in bytes, or 0 when the
// document is missing or holds no page.
int FinishPdfDocument(PdfDocument* doc);

// Copies the file into buffer (which holds FinishPdfDocument's size), sets
// length and frees the document: 0 when copied, 1 when the buffer is null
// (the document is freed all the same) or the document is missing.
int TakePdfDocument(PdfDocument* doc, unsigned char* buffer, int& length);

// Writes the cross-reference entry of an object (-1: the next object
// number): kind 'f' marks a free entry, any other kind is written as given.
void WriteXrefEntry(PdfDocument* doc, int object, int offset, char kind);

// Frees a document that will not be taken.
struct PdfDocumentDeleter {
    void operator()(PdfDocument* doc) const {
        int length = 0;
        TakePdfDocument(doc, nullptr, length);
    }
};
using PdfDocumentPtr = std::unique_ptr<PdfDocument, PdfDocumentDeleter>;
