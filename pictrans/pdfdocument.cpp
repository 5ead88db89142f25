/*
 * Builds the file in memory from text pieces and JPEG bytes, keeping a running byte offset so that
 * the cross-reference table needs no second pass. Adding a page formats its five objects, checks
 * that the result fits, and only then enters their offsets and moves the counters on. Finishing
 * turns the collected offsets into the trailer and yields the size of the buffer that the pieces
 * are then copied into. Object 1 is set aside for the page tree, because pages name it as parent
 * before it is written.
 */
#include "pictrans/pdfdocument.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// The comment line's two high bytes tell transfer programs the file is binary.
constexpr char kHeader[] =
    "%PDF-1.3\r\n"
    "%\xFF"
    "JPEG to PDF writer\xFF\r\n";
static_assert(sizeof(kHeader) <= kPdfHeaderTextSize);

constexpr char kImageHead[] =
    "\r\n%d 0 obj\r\n<</Type/XObject/Subtype/Image/Filter/DCTDecode/BitsPerComponent 8"
    "/ColorSpace/%s/Width %d/Height %d/Length %d>>\r\nstream\r\n";
constexpr char kImageEnd[] = "\r\nendstream\r\nendobj\r\n";
constexpr char kPageObject[] =
    "%d 0 obj\r\n<</Type/Page/Parent 1 0 R/MediaBox[0 0 %d %d]/Contents %d 0 R"
    "/Resources %d 0 R>>\r\nendobj\r\n";
// Page sizes are whole points, so their two decimals are always ".00"; writing
// them so keeps the text free of the C locale's decimal separator.
constexpr char kContent[] =
    "q\r\n1 0 0 1 0.00 0.00 cm\r\n%d.00 0 0 %d.00 0 0 cm\r\n/I%d Do\r\nQ\r\n";
constexpr char kContentObject[] =
    "%d 0 obj\r\n<</Length %d 0 R>>stream\r\n%sendstream\r\nendobj\r\n";
constexpr char kLengthObject[] = "%d 0 obj\r\n%ld\r\nendobj\r\n";
constexpr char kResourcesObject[] =
    "%d 0 obj\r\n<</ProcSet[/PDF/%s]/XObject<</I%d %d 0 R>>>>\r\nendobj\r\n";
constexpr char kCatalog[] = "%d 0 obj\r\n<</Type/Catalog/Pages 1 0 R>>\r\nendobj\r\n";
constexpr char kPageTree[] = "1 0 obj\r\n<</Type /Pages /Kids [%s] /Count %d>>\r\nendobj\r\n";
constexpr char kXrefHead[] = "xref\r\n0 %d\r\n";
constexpr char kTrailer[] = "trailer\r\n<</Root %d 0 R /Size %d>>\r\n";
constexpr char kStartXref[] = "startxref\r\n%d\r\n%%%%EOF\r\n";

// Room left for the trailer, so that a whole file's size always fits an int.
constexpr long long kMaxBytesBeforeTrailer = INT_MAX - kPdfTrailerTextSize;

// They take consecutive numbers from nextObject: image, page, content, content length, resources.
// The first page has 2 to 6, the second 7 to 11.
constexpr int kPageObjects = 5;

// Appends formatted text to a zero-terminated field: the text's length, or
// -1 (the field unchanged) when it does not fit.
__attribute__((format(printf, 3, 4))) int AppendText(char* field, size_t size, const char* format,
                                                     ...) {
    size_t used = strnlen(field, size);
    if (used + 1 >= size) return -1;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(field + used, size - used, format, args);
    va_end(args);
    // vsnprintf returns the length that the whole text needs, so a result equal to the room left
    // means that the final zero pushed a character out. Cutting at the old end removes the partial
    // text.
    if (n < 0 || static_cast<size_t>(n) >= size - used) {
        field[used] = '\0';
        return -1;
    }
    return n;
}

// Formats the page's texts as if it were added now; the byte offsets of its
// five objects, and the file's size after it, or -1 when a text does not fit.
long long FormatPage(const PdfDocument& doc, PdfPageNode& node, bool colour,
                     int (&offsets)[kPageObjects]) {
    const int n = doc.nextObject;
    const int k = doc.imageCounter;
    char content[128] = {};
    const int contentLength =
        std::snprintf(content, sizeof content, kContent, doc.pageWidth, doc.pageHeight, k);
    if (contentLength < 0 || static_cast<size_t>(contentLength) >= sizeof content) return -1;

    // The sum runs in long long, as currentOffset plus a large JPEG can pass INT_MAX. The offsets
    // cut to int below are then worthless, but AddJpegPage refuses such an end before it enters
    // them.
    long long offset = doc.currentOffset;
    bool ok = true;
    auto add = [&](int length) {
        ok = ok && length >= 0;
        offset += length;
    };
    char* tail = node.tailText;
    const size_t size = sizeof node.tailText;
    offsets[0] = static_cast<int>(offset);
    add(AppendText(node.objectText, sizeof node.objectText, kImageHead, n,
                   colour ? "DeviceRGB" : "DeviceGray", node.width, node.height, node.length));
    offset += node.length;
    add(AppendText(tail, size, "%s", kImageEnd));
    offsets[1] = static_cast<int>(offset);
    add(AppendText(tail, size, kPageObject, n + 1, doc.pageWidth, doc.pageHeight, n + 2, n + 4));
    offsets[2] = static_cast<int>(offset);
    add(AppendText(tail, size, kContentObject, n + 2, n + 3, content));
    offsets[3] = static_cast<int>(offset);
    add(AppendText(tail, size, kLengthObject, n + 3, static_cast<long>(contentLength)));
    offsets[4] = static_cast<int>(offset);
    add(AppendText(tail, size, kResourcesObject, n + 4, colour ? "ImageC" : "ImageB", k, n));
    return ok ? offset : -1;
}

// The chain owns the pages through next; lastPage merely points at its end, so it is taken before
// the move empties node.
void AppendPage(PdfDocument& doc, std::unique_ptr<PdfPageNode> node) {
    PdfPageNode* last = node.get();
    if (doc.lastPage)
        doc.lastPage->next = std::move(node);
    else
        doc.firstPage = std::move(node);
    doc.lastPage = last;
}

}  // namespace

PdfDocument* CreatePdfDocument(double width, double height) {
    // An inch is 72 points and fractions are dropped: 8.5 x 11 gives 612 x 792, and 8.27 gives
    // 595, from 595.44.
    const double points[2] = {std::trunc(width * 72), std::trunc(height * 72)};
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    for (double p : points)
        if (!(p >= INT_MIN && p <= INT_MAX)) return nullptr;
    // The parentheses zero the whole struct: later code relies on null page pointers, a page count
    // of 0 and an empty trailerText.
    PdfDocument* doc = new (std::nothrow) PdfDocument();
    if (!doc) return nullptr;
    doc->pageWidth = static_cast<int>(points[0]);
    doc->pageHeight = static_cast<int>(points[1]);
    WriteXrefEntry(doc, 0, 0, 'f');
    std::memcpy(doc->headerText, kHeader, sizeof kHeader);
    doc->currentOffset = static_cast<int>(std::strlen(doc->headerText));
    doc->imageCounter = 0;
    doc->nextObject = 2;
    return doc;
}

int AddJpegPage(PdfDocument* doc, int width, int height, int length, const unsigned char* data,
                bool colour) {
    if (!doc) return 1;
    if (doc->pageCount >= kPdfMaxPages) {
        std::printf(
            "Add JPEG into PDF Skipped. Reason: Reached Max Page Number (%d) in single PDF.\n",
            kPdfMaxPages);
        return 1;
    }
    // A finished document has its trailer; pages after it would be lost.
    if (length < 0 || (length > 0 && !data) || doc->trailerText[0] != '\0') return 1;
    std::unique_ptr<PdfPageNode> node(new (std::nothrow) PdfPageNode());
    if (!node) return 1;
    node->data.reset(new (std::nothrow) unsigned char[static_cast<size_t>(length)]);
    if (!node->data) return 1;
    if (length > 0) std::memcpy(node->data.get(), data, static_cast<size_t>(length));
    node->length = length;
    node->width = width;
    node->height = height;

    // Up to the size check only the new node is written, so a refused page is freed and leaves the
    // document as it was.
    int offsets[kPageObjects] = {};
    long long end = FormatPage(*doc, *node, colour, offsets);
    if (end < 0 || end > kMaxBytesBeforeTrailer) return 1;
    for (int i = 0; i < kPageObjects; ++i)
        WriteXrefEntry(doc, doc->nextObject + i, offsets[i], 'n');
    node->pageObject = doc->nextObject + 1;
    doc->nextObject += kPageObjects;
    doc->currentOffset = static_cast<int>(end);
    doc->imageCounter++;
    doc->pageCount++;
    AppendPage(*doc, std::move(node));
    return 0;
}

int FinishPdfDocument(PdfDocument* doc) {
    // Text in trailerText marks the document as finished, so a second call returns 0. A call that
    // fails partway leaves its text there too, and the document then takes no further pages.
    if (!doc || doc->trailerText[0] != '\0') return 0;
    char* trailer = doc->trailerText;
    const size_t size = sizeof doc->trailerText;
    const int m = doc->nextObject;
    long long offset = doc->currentOffset;
    bool ok = true;
    auto add = [&](int length) {
        ok = ok && length >= 0;
        offset += length;
    };

    // The entries of the catalog and the page tree must be set before the loop below copies the
    // table into the trailer. The catalog takes the next free number, m, which is 7 after one
    // page.
    WriteXrefEntry(doc, m, static_cast<int>(offset), 'n');
    add(AppendText(trailer, size, kCatalog, m));
    WriteXrefEntry(doc, 1, static_cast<int>(offset), 'n');
    std::string kids;
    for (const PdfPageNode* p = doc->firstPage.get(); p; p = p->next.get())
        kids += std::to_string(p->pageObject) + " 0 R ";
    if (!kids.empty()) kids.pop_back();
    add(AppendText(trailer, size, kPageTree, kids.c_str(), doc->pageCount));
    const long long xref = offset;
    // The table covers objects 0 to m, hence m + 1 entries; a full document of 256 pages has m =
    // 1282 and uses all 1283.
    add(AppendText(trailer, size, kXrefHead, m + 1));
    for (int i = 0; i <= m && i < kPdfXrefEntries; ++i)
        add(AppendText(trailer, size, "%s", doc->pdfXREF[i]));
    add(AppendText(trailer, size, kTrailer, m, m + 1));
    add(AppendText(trailer, size, kStartXref, static_cast<int>(xref)));
    if (!ok || offset > INT_MAX) return 0;
    doc->currentOffset = static_cast<int>(offset);

    // The file is longer than header and trailer together just when a page was added, so a
    // document without pages gives 0.
    const size_t fixed = std::strlen(doc->headerText) + std::strlen(trailer);
    if (doc->headerText[0] == '\0' || trailer[0] == '\0') return 0;
    return static_cast<size_t>(doc->currentOffset) > fixed ? doc->currentOffset : 0;
}

int TakePdfDocument(PdfDocument* doc, unsigned char* buffer, int& length) {
    if (!doc) return 1;
    // Ownership is taken before the buffer is looked at, so the document is freed on both ways
    // out; PdfDocumentDeleter relies on this when it passes a null buffer.
    std::unique_ptr<PdfDocument> owned(doc);
    if (!buffer) return 1;
    unsigned char* out = buffer;
    auto copy = [&out](const void* bytes, size_t count) {
        if (count > 0) std::memcpy(out, bytes, count);
        out += count;
    };
    copy(doc->headerText, std::strlen(doc->headerText));
    for (const PdfPageNode* p = doc->firstPage.get(); p; p = p->next.get()) {
        copy(p->objectText, std::strlen(p->objectText));
        copy(p->data.get(), static_cast<size_t>(p->length));
        copy(p->tailText, std::strlen(p->tailText));
    }
    copy(doc->trailerText, std::strlen(doc->trailerText));
    length = static_cast<int>(out - buffer);
    return 0;
}

void WriteXrefEntry(PdfDocument* doc, int object, int offset, char kind) {
    if (!doc) return;
    if (object == -1) object = doc->nextObject;
    if (object < 0 || object >= kPdfXrefEntries) return;
    char* entry = doc->pdfXREF[object];
    // Readers find an entry by its place in the table, so it must be exactly 20 bytes, the
    // two-byte line end included; the row's last byte holds the final zero.
    if (kind == 'f')
        std::snprintf(entry, kPdfXrefEntrySize, "%010d 65535 f\r\n", offset);
    else
        std::snprintf(entry, kPdfXrefEntrySize, "%010d 00000 %c\r\n", offset, kind);
}
