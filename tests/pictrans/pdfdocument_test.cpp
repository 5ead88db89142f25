/*
 * Builds PDF files in memory from JPEG payloads and checks the bytes, object numbers,
 * cross-reference offsets and refusals. A document is created with a page size in inches, takes
 * pages, is finished to learn the file size, and is then copied into a buffer of that size by
 * TakePdfDocument, which also frees it. WritePdf runs that whole path for tests that only need the
 * file, and CheckXref follows each offset in the result. The other tests drive the steps
 * themselves to see what happens at the page limit, out of order or with bad input. The last one
 * hands a real JPEG to outside PDF tools.
 */
#include "pictrans/pdfdocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pdftools.h"
#include "support/scratchdir.h"

namespace {

using namespace std::string_literals;

// NUL, CR LF and high bytes: the payload must pass through untouched.
const std::string kPayload = "\xFF\xD8\0\r\nJPE\xFF\xD9"s;

// The sizes go into the image dictionary as given: the tests pair them with payloads that are not
// decodable pictures.
struct Page {
    int width;
    int height;
    std::string jpeg;
    // Selects DeviceRGB with ImageC when true, DeviceGray with ImageB when false.
    bool colour;
};

// The pointer is valid only while the string lives and is not changed.
const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The finished file, or empty when any step failed.
std::string WritePdf(double width, double height, const std::vector<Page>& pages) {
    PdfDocument* doc = CreatePdfDocument(width, height);
    if (!doc) return {};
    for (const Page& p : pages) {
        if (AddJpegPage(doc, p.width, p.height, static_cast<int>(p.jpeg.size()), Bytes(p.jpeg),
                        p.colour) != 0) {
            // TakePdfDocument is not reached on this path, so the document has to be freed here.
            PdfDocumentDeleter()(doc);
            return {};
        }
    }
    int size = FinishPdfDocument(doc);
    std::string file(static_cast<size_t>(size), '\0');
    // Starts at a value no file can have, so a call that succeeds without setting the length is
    // caught by the comparison below.
    int length = -1;
    if (size == 0 ||
        TakePdfDocument(doc, reinterpret_cast<unsigned char*>(file.data()), length) != 0 ||
        length != size)
        return {};
    return file;
}

// Every cross-reference entry in use points at its object: "N 0 obj", or the
// empty line that opens an image object. Returns the number of entries.
int CheckXref(const std::string& file) {
    // Searches from the end because payload bytes could contain the same word, and the last one is
    // the file's own.
    size_t start = file.rfind("startxref\r\n");
    EXPECT_NE(start, std::string::npos);
    if (start == std::string::npos) return 0;
    // 11 is the length of "startxref" with its line end; stoul stops at the CR after the number.
    size_t xref = std::stoul(file.substr(start + 11));
    EXPECT_EQ(file.compare(xref, 8, "xref\r\n0 "), 0);
    size_t line = file.find("\r\n", xref + 8);
    int count = std::stoi(file.substr(xref + 8, line - xref - 8));
    size_t entries = line + 2;
    // Entries are exactly 20 bytes, so entry i is found by multiplication alone. Entry 0 is the
    // head of the free list and points at no object, so the loop starts at 1.
    EXPECT_EQ(file.substr(entries, 20), "0000000000 65535 f\r\n");
    for (int i = 1; i < count; ++i) {
        std::string entry = file.substr(entries + 20 * static_cast<size_t>(i), 20);
        EXPECT_EQ(entry.substr(10), " 00000 n\r\n") << "entry " << i;
        size_t offset = std::stoul(entry.substr(0, 10));
        std::string object = std::to_string(i) + " 0 obj\r\n";
        // In the one-page file, object 2 has offset 33, the length of the two header lines, and
        // that is where the CR LF before "2 0 obj" begins.
        bool atObject = file.compare(offset, object.size(), object) == 0 ||
                        file.compare(offset, object.size() + 2, "\r\n" + object) == 0;
        EXPECT_TRUE(atObject) << "entry " << i << " points at offset " << offset;
    }
    return count;
}

TEST(PdfDocument, OnePageIsWrittenByteForByte) {
    // Object 1, the page tree, is written last because it lists all pages, yet it keeps the fixed
    // number that each page names as its parent. The content stream gives its length through
    // object 5, which follows it: 3 + 22 + 26 + 8 + 3 = 62 bytes, line ends included.
    const std::string expected =
        "%PDF-1.3\r\n%\xFFJPEG to PDF writer\xFF\r\n"
        "\r\n2 0 obj\r\n<</Type/XObject/Subtype/Image/Filter/DCTDecode/BitsPerComponent 8"
        "/ColorSpace/DeviceRGB/Width 640/Height 480/Length 10>>\r\nstream\r\n" +
        kPayload +
        "\r\nendstream\r\nendobj\r\n"
        "3 0 obj\r\n<</Type/Page/Parent 1 0 R/MediaBox[0 0 612 792]/Contents 4 0 R"
        "/Resources 6 0 R>>\r\nendobj\r\n"
        "4 0 obj\r\n<</Length 5 0 R>>stream\r\n"
        "q\r\n1 0 0 1 0.00 0.00 cm\r\n612.00 0 0 792.00 0 0 cm\r\n/I0 Do\r\nQ\r\n"
        "endstream\r\nendobj\r\n"
        "5 0 obj\r\n62\r\nendobj\r\n"
        "6 0 obj\r\n<</ProcSet[/PDF/ImageC]/XObject<</I0 2 0 R>>>>\r\nendobj\r\n"
        "7 0 obj\r\n<</Type/Catalog/Pages 1 0 R>>\r\nendobj\r\n"
        "1 0 obj\r\n<</Type /Pages /Kids [3 0 R] /Count 1>>\r\nendobj\r\n"
        "xref\r\n0 8\r\n"
        "0000000000 65535 f\r\n"
        "0000000552 00000 n\r\n"
        "0000000033 00000 n\r\n"
        "0000000204 00000 n\r\n"
        "0000000303 00000 n\r\n"
        "0000000418 00000 n\r\n"
        "0000000439 00000 n\r\n"
        "0000000504 00000 n\r\n"
        "trailer\r\n<</Root 7 0 R /Size 8>>\r\n"
        "startxref\r\n610\r\n%%EOF\r\n";
    EXPECT_EQ(WritePdf(8.5, 11, {{640, 480, kPayload, true}}), expected);
}

// Each page takes five numbers: image, page, contents, contents length and resources. The second
// page therefore has 7 to 11, the catalog gets 12, and the table has 13 entries with entry 0.
TEST(PdfDocument, TwoPagesNumberTheirObjectsInTurn) {
    std::string file = WritePdf(1, 2, {{10, 20, kPayload, true}, {30, 40, "\xFF\xD8"s, false}});
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file.find("\r\n7 0 obj\r\n<</Type/XObject/Subtype/Image/Filter/DCTDecode/"
                        "BitsPerComponent 8/ColorSpace/DeviceGray/Width 30/Height 40/Length 2>>"),
              std::string::npos);
    EXPECT_NE(file.find("8 0 obj\r\n<</Type/Page/Parent 1 0 R/MediaBox[0 0 72 144]/Contents 9 0 R"
                        "/Resources 11 0 R>>"),
              std::string::npos);
    EXPECT_NE(file.find("/I1 Do"), std::string::npos);
    EXPECT_NE(file.find("11 0 obj\r\n<</ProcSet[/PDF/ImageB]/XObject<</I1 7 0 R>>>>"),
              std::string::npos);
    EXPECT_NE(file.find("12 0 obj\r\n<</Type/Catalog"), std::string::npos);
    EXPECT_NE(file.find("<</Type /Pages /Kids [3 0 R 8 0 R] /Count 2>>"), std::string::npos);
    EXPECT_NE(file.find("trailer\r\n<</Root 12 0 R /Size 13>>"), std::string::npos);
    EXPECT_EQ(CheckXref(file), 13);
}

TEST(PdfDocument, HoldsAtMost256Pages) {
    PdfDocument* doc = CreatePdfDocument(8.5, 11);
    ASSERT_NE(doc, nullptr);
    for (int i = 0; i < kPdfMaxPages; ++i)
        ASSERT_EQ(AddJpegPage(doc, 1, 1, 10, Bytes(kPayload), true), 0) << "page " << i;
    // Capturing starts right before the refused call, so the comparison sees that call's message
    // and nothing else.
    testing::internal::CaptureStdout();
    EXPECT_EQ(AddJpegPage(doc, 1, 1, 10, Bytes(kPayload), true), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Add JPEG into PDF Skipped. Reason: Reached Max Page Number (256) in single PDF.\n");
    EXPECT_EQ(doc->pageCount, kPdfMaxPages);

    // A refused page does not spoil the document: it can still be finished with the 256 pages it
    // has.
    int size = FinishPdfDocument(doc);
    std::string file(static_cast<size_t>(size), '\0');
    int length = 0;
    ASSERT_EQ(TakePdfDocument(doc, reinterpret_cast<unsigned char*>(file.data()), length), 0);
    ASSERT_EQ(length, size);
    // The catalog follows 256 pages of five objects starting at 2: 2 + 5 * 256 = 1282. The last
    // page starts at 2 + 5 * 255 = 1277 with its image, so its page object is 1278.
    EXPECT_NE(file.find("\r\n1282 0 obj\r\n<</Type/Catalog"), std::string::npos);
    EXPECT_NE(file.find("/Kids [3 0 R 8 0 R 13 0 R "), std::string::npos);
    EXPECT_NE(file.find(" 1278 0 R] /Count 256>>"), std::string::npos);
    EXPECT_NE(file.find("/I255 1277 0 R"), std::string::npos);
    EXPECT_EQ(CheckXref(file), kPdfXrefEntries);
}

TEST(PdfDocument, DocumentWithoutPagesGivesNoFile) {
    PdfDocument* doc = CreatePdfDocument(8.5, 11);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(FinishPdfDocument(doc), 0);
    // A nonzero start value shows that a failed call leaves the length alone.
    int length = 7;
    EXPECT_EQ(TakePdfDocument(doc, nullptr, length), 1);  // frees the document all the same
    EXPECT_EQ(length, 7);
}

TEST(PdfDocument, FinishedDocumentTakesNoMorePages) {
    PdfDocumentPtr doc(CreatePdfDocument(8.5, 11));
    ASSERT_EQ(AddJpegPage(doc.get(), 1, 1, 10, Bytes(kPayload), true), 0);
    const int size = FinishPdfDocument(doc.get());
    EXPECT_GT(size, 0);
    EXPECT_EQ(AddJpegPage(doc.get(), 1, 1, 10, Bytes(kPayload), true), 1);
    // Finishing again reports 0 but keeps the finished file, which is still taken below at its
    // first size.
    EXPECT_EQ(FinishPdfDocument(doc.get()), 0);
    std::string file(static_cast<size_t>(size), '\0');
    int length = 0;
    // release() gives up ownership because the call frees the document; with get() the smart
    // pointer would free it a second time.
    EXPECT_EQ(TakePdfDocument(doc.release(), reinterpret_cast<unsigned char*>(file.data()), length),
              0);
    EXPECT_EQ(length, size);
    EXPECT_EQ(CheckXref(file), 8);
}

TEST(PdfDocument, MissingDocumentOrBadPageIsRefused) {
    int length = 0;
    unsigned char buffer[4];
    EXPECT_EQ(AddJpegPage(nullptr, 1, 1, 10, Bytes(kPayload), true), 1);
    EXPECT_EQ(FinishPdfDocument(nullptr), 0);
    EXPECT_EQ(TakePdfDocument(nullptr, buffer, length), 1);

    PdfDocumentPtr doc(CreatePdfDocument(8.5, 11));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(AddJpegPage(doc.get(), 1, 1, -1, Bytes(kPayload), true), 1);
    EXPECT_EQ(AddJpegPage(doc.get(), 1, 1, 10, nullptr, true), 1);
    // A file over 2 GiB would overflow the offsets.
    ASSERT_EQ(AddJpegPage(doc.get(), 1, 1, 10, Bytes(kPayload), true), 0);
    // Moves the offset close to the int limit instead of adding gigabytes of data. The same page
    // was accepted just before, so only the offset can cause the refusal.
    doc->currentOffset = std::numeric_limits<int>::max() - 100;
    EXPECT_EQ(AddJpegPage(doc.get(), 1, 1, 10, Bytes(kPayload), true), 1);
    // A refused page must not be counted, or the page tree would list an object that was never
    // written.
    EXPECT_EQ(doc->pageCount, 1);
}

// Inches times 72 lose their fraction: 5.6666665 gives 407, where rounding would give 408. A side
// may even become 0, as 0.01 * 72 = 0.72 does, and the document is still created.
TEST(PdfDocument, PageSizesAreTruncatedToWholePoints) {
    struct Case {
        double width, height;
        int points[2];
    } cases[] = {
        {8.5, 11, {612, 792}},
        {8.5, 5.6666665f, {612, 407}},  // 407.99998 points
        {8.5, 8.5, {612, 612}},
        {0.01, 1.0 / 72, {0, 1}},
    };
    for (const Case& c : cases) {
        PdfDocumentPtr doc(CreatePdfDocument(c.width, c.height));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->pageWidth, c.points[0]) << c.width;
        EXPECT_EQ(doc->pageHeight, c.points[1]) << c.height;
    }
    // Neither value has a page size that fits an int, and converting such a double is undefined in
    // C++, so no document is created.
    EXPECT_EQ(CreatePdfDocument(8.5, 1e300), nullptr);
    EXPECT_EQ(CreatePdfDocument(std::nan(""), 11), nullptr);
}

TEST(PdfDocument, RealJpegPassesQpdfAndRendersWithPoppler) {
    ScratchDir tmp;
    // Left half red, right half blue: the picture must cover the whole page.
    ASSERT_TRUE(MakeHalvesJpeg(tmp.file("a.jpg"), 60, 40));
    std::string jpeg = ReadFile(tmp.file("a.jpg"));
    ASSERT_FALSE(jpeg.empty());
    // Two pages of 60 x 40 points.
    std::string file = WritePdf(60.0 / 72, 40.0 / 72, {{60, 40, jpeg, true}, {60, 40, jpeg, true}});
    ASSERT_TRUE(WriteFile(tmp.file("a.pdf"), file));
    EXPECT_TRUE(ShowsHalvesPage(tmp.file("a.pdf"), 60, 40));
}

}  // namespace
