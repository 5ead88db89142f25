/*
 * Runs PdfProc on JPEGs that convert has just written and judges the PDFs by their raw bytes and
 * by what qpdf and pdftoppm make of them. ConvertJpegToPdf is tested from file to file,
 * AddJpegFile alone on a document that the test creates and Finish turns into bytes. The two meet
 * in the forced width and height on PdfProc: a conversion leaves the measured size there, and
 * AddJpegFile prefers it to the frame header. GoogleTest builds a new fixture for each test, so
 * neither the folder nor these sizes carry over.
 */
#include "pictrans/pdfproc.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdftools.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

class PdfProcTest : public ::testing::Test {
protected:
    std::string MakeJpeg(const std::string& name, int width, int height,
                         const std::vector<std::string>& options = {}) {
        std::string path = dir.file(name);
        EXPECT_TRUE(MakeHalvesJpeg(path, width, height, options));
        return path;
    }

    // The finished document of the pages AddJpegFile added.
    std::string Finish(PdfDocument* doc) {
        std::string file(static_cast<size_t>(FinishPdfDocument(doc)), '\0');
        int length = 0;
        // An empty string stands for a document without pages; TakePdfDocument is still called, so
        // the document goes through the same two calls either way.
        if (file.empty()) {
            TakePdfDocument(doc, nullptr, length);
            return {};
        }
        TakePdfDocument(doc, reinterpret_cast<unsigned char*>(file.data()), length);
        return file;
    }

    ScratchDir dir;
    PdfProc proc;
};

TEST_F(PdfProcTest, WritesTheJpegUnchangedAsOnePage) {
    std::string jpeg = MakeJpeg("photo 'a'.jpg", 400, 300);
    // Spaces, both kinds of quotes and non-ASCII letters check that the paths reach the files
    // unaltered.
    std::string pdf = dir.file("图片 \"out\".pdf");
    testing::internal::CaptureStdout();
    ASSERT_EQ(proc.ConvertJpegToPdf(W(jpeg), W(pdf), 8.5f, 6.375f), kPdfWritten);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Adding " + jpeg + " (400x300) into PDF\n");
    EXPECT_EQ(proc.m_nForcedWidth, 400);
    EXPECT_EQ(proc.m_nForcedHeight, 300);

    std::string file = ReadFile(pdf);
    std::string bytes = ReadFile(jpeg);
    // The whole JPEG must stand verbatim between the stream keywords, so any re-encoding fails
    // here.
    EXPECT_NE(file.find("/Width 400/Height 300/Length " + std::to_string(bytes.size()) +
                        ">>\r\nstream\r\n" + bytes + "\r\nendstream"),
              std::string::npos);
    // Page sizes go in as inches and come out as points: 8.5 x 72 = 612 and 6.375 x 72 = 459. That
    // is 4:3 like the 400x300 picture, so the halves can fill the page.
    EXPECT_NE(file.find("/MediaBox[0 0 612 459]"), std::string::npos);
    EXPECT_TRUE(ShowsHalvesPage(pdf, 612, 459));
}

TEST_F(PdfProcTest, ProgressiveJpegIsMeasuredByLibavformat) {
    // The frame-header scan knows only baseline frames; the size read from the
    // file comes first.
    std::string jpeg = MakeJpeg("progressive.jpg", 90, 60, {"-interlace", "JPEG"});
    std::string pdf = dir.file("out.pdf");
    ASSERT_EQ(proc.ConvertJpegToPdf(W(jpeg), W(pdf), 8.5f, 11), kPdfWritten);
    // The slash after 60 ends the number, so a height of 600 would not match.
    EXPECT_NE(ReadFile(pdf).find("/Width 90/Height 60/"), std::string::npos);
    EXPECT_TRUE(PassesQpdfCheck(pdf));
}

TEST_F(PdfProcTest, AddJpegFileUsesForcedSizesElseTheFrameHeader) {
    std::string baseline = MakeJpeg("baseline.jpg", 30, 20);
    std::string progressive = MakeJpeg("progressive.jpg", 30, 20, {"-interlace", "JPEG"});
    int size = static_cast<int>(ReadFile(baseline).size());
    struct Case {
        const char* what;
        std::string path;
        int forcedWidth, forcedHeight;
        const char* declared;  // nullptr: no page
    } cases[] = {
        {"frame header", baseline, 0, 0, "/Width 30/Height 20/"},
        {"one forced size is not enough", baseline, 77, 0, "/Width 30/Height 20/"},
        {"forced sizes", baseline, 77, 55, "/Width 77/Height 55/"},
        {"forced sizes keep 16 bits", baseline, 65536 + 77, 65536 * 2 + 55, "/Width 77/Height 55/"},
        {"no baseline frame", progressive, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // One PdfProc serves all the cases, so both sizes are set every round, zeros included, or
        // the previous case would leak in.
        proc.m_nForcedWidth = c.forcedWidth;
        proc.m_nForcedHeight = c.forcedHeight;
        PdfDocument* doc = CreatePdfDocument(8.5, 11);
        testing::internal::CaptureStdout();
        proc.AddJpegFile(c.path.c_str(), static_cast<int>(ReadFile(c.path).size()), doc);
        testing::internal::GetCapturedStdout();
        std::string file = Finish(doc);
        if (c.declared)
            EXPECT_NE(file.find(c.declared), std::string::npos) << c.what;
        else
            EXPECT_TRUE(file.empty()) << c.what;
    }

    // A file shorter than announced: a warning, and the bytes there are.
    PdfDocument* doc = CreatePdfDocument(8.5, 11);
    testing::internal::CaptureStdout();
    // The last case left both forced sizes at 0, so this call goes by the frame header. The
    // announced length is 10 too many, yet /Length must give the bytes really read, or the stream
    // would not match its declaration.
    proc.AddJpegFile(baseline.c_str(), size + 10, doc);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Warning: File " + baseline + " should be " + std::to_string(size + 10) +
                       " Bytes. But only read in " + std::to_string(size) + " Bytes.\n"),
              std::string::npos);
    EXPECT_NE(Finish(doc).find("/Length " + std::to_string(size) + ">>"), std::string::npos);
}

TEST_F(PdfProcTest, BadJpegOrUnwritablePdfFails) {
    std::string good = MakeJpeg("good.jpg", 30, 20);
    std::string bytes = ReadFile(good);
    ASSERT_TRUE(WriteFile(dir.file("empty.jpg"), ""));
    // Twenty bytes keep the JPEG's start but are too few to hold any picture data.
    ASSERT_TRUE(WriteFile(dir.file("truncated.jpg"), bytes.substr(0, 20)));
    ASSERT_TRUE(WriteFile(dir.file("text.jpg"), "not a picture at all"));
    // The folder serves two cases: as a JPEG that cannot be read and as a PDF path that cannot be
    // opened for writing.
    ASSERT_EQ(mkdir(dir.file("folder.jpg").c_str(), 0755), 0);
    struct Case {
        std::string jpeg, pdf;
        int result;
    } cases[] = {
        {dir.file("missing.jpg"), dir.file("a.pdf"), kPdfNotMade},
        {dir.file("empty.jpg"), dir.file("a.pdf"), kPdfNotMade},
        {dir.file("truncated.jpg"), dir.file("a.pdf"), kPdfNotMade},
        {dir.file("text.jpg"), dir.file("a.pdf"), kPdfNotMade},
        {dir.file("folder.jpg"), dir.file("a.pdf"), kPdfNotMade},
        {good, dir.file("no such folder/a.pdf"), kPdfNotOpened},
        {good, dir.file("folder.jpg"), kPdfNotOpened},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // A new PdfProc for each case keeps a size measured by one conversion from reaching the
        // next.
        EXPECT_EQ(PdfProc().ConvertJpegToPdf(W(c.jpeg), W(c.pdf), 8.5f, 11), c.result) << c.jpeg;
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(std::filesystem::exists(dir.file("a.pdf"))) << c.jpeg;
    }
    // Nothing but the files made here: no partial output is left behind.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
    // The five are good.jpg, empty.jpg, truncated.jpg, text.jpg and folder.jpg; a new input file
    // above must raise this count.
    EXPECT_EQ(entries, 5);
}

}  // namespace
