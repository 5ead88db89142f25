// PDF output of the image processor: page sizes, the temporary JPEG, and the
// routing of ConvertImage.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "pdftools.h"
#include "pictrans/imageproc.h"
#include "pictrans/pdfproc.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/text.h"

namespace {

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

// The names in a folder.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class ConvertToPdfTest : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override { testing::internal::GetCapturedStdout(); }

    std::string MakePicture(const std::string& name, const std::string& size,
                            const std::string& colour = "red") {
        std::string path = dir.file(name);
        EXPECT_TRUE(RunConvert({"-size", size, "xc:" + colour, path}));
        return path;
    }

    ScratchDir dir;
    ImageProc proc;
};

TEST_F(ConvertToPdfTest, PageIsEightAndAHalfInchesWideAndProportional) {
    struct Case {
        const char* size;
        const char* mediaBox;
    } cases[] = {
        {"3888x2592", "/MediaBox[0 0 612 407]"},  // 8.5 x 5.6666665 inches, truncated
        {"600x800", "/MediaBox[0 0 612 815]"},
        {"300x300", "/MediaBox[0 0 612 612]"},
    };
    for (const Case& c : cases) {
        std::string src = MakePicture("photo.jpg", c.size);
        std::string pdf = dir.file("photo.pdf");
        ASSERT_EQ(proc.ConvertToPdf(W(src), W(pdf)), 0) << c.size;
        std::string file = ReadFile(pdf);
        EXPECT_NE(file.find(c.mediaBox), std::string::npos) << c.size;
        std::string sizes = c.size;
        std::string declared = "/Width " + sizes.substr(0, sizes.find('x')) + "/Height " +
                               sizes.substr(sizes.find('x') + 1) + "/";
        EXPECT_NE(file.find(declared), std::string::npos) << c.size;
        EXPECT_TRUE(PassesQpdfCheck(pdf)) << c.size;
    }
}

TEST_F(ConvertToPdfTest, ConvertImageRoutesJpegToPdfAndTheWholePageShowsThePicture) {
    std::string src = dir.file("图 'one'.jpg");
    ASSERT_TRUE(RunConvert({"-size", "200x100", "xc:red", "-fill", "blue", "-draw",
                            "rectangle 100,0 200,100", src}));
    std::string pdf = dir.file("图 'one'.pdf");
    ASSERT_EQ(proc.ConvertImage(W(src), W(pdf)), 0);
    EXPECT_TRUE(PassesQpdfCheck(pdf));
    RenderedPage page = RenderFirstPage(pdf);
    ASSERT_EQ(page.width, 612);
    ASSERT_EQ(page.height, 306);
    EXPECT_TRUE(NearColour(page.Pixel(150, 150), 0xFF0000)) << std::hex << page.Pixel(150, 150);
    EXPECT_TRUE(NearColour(page.Pixel(460, 150), 0x0000FF)) << std::hex << page.Pixel(460, 150);
    // Only the source and the PDF: the temporary JPEG is gone.
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"图 'one'.jpg", "图 'one'.pdf"}));
}

TEST_F(ConvertToPdfTest, UsersFileWithTheTemporaryNameIsKept) {
    std::string src = MakePicture("a.jpg", "40x30");
    ASSERT_TRUE(WriteFile(dir.file("tmplinshiwenjian.jpg"), "the user's own file"));
    ASSERT_EQ(proc.ConvertToPdf(W(src), W(dir.file("a.pdf"))), 0);
    EXPECT_EQ(ReadFile(dir.file("tmplinshiwenjian.jpg")), "the user's own file");
    EXPECT_EQ(Listing(dir.path()),
              (std::set<std::string>{"a.jpg", "a.pdf", "tmplinshiwenjian.jpg"}));
}

TEST_F(ConvertToPdfTest, FailuresLeaveNoTemporaryFile) {
    std::string good = MakePicture("good.jpg", "40x30");
    ASSERT_TRUE(WriteFile(dir.file("bad.jpg"), "not a picture"));
    // The work image still holds the good picture; it must not stand in.
    ASSERT_EQ(proc.ConvertToPdf(W(good), W(dir.file("good.pdf"))), 0);
    EXPECT_EQ(proc.ConvertToPdf(W(dir.file("bad.jpg")), W(dir.file("bad.pdf"))), kPdfNotMade);
    EXPECT_EQ(proc.ConvertToPdf(W(dir.file("missing.jpg")), W(dir.file("m.pdf"))), kPdfNotMade);
    EXPECT_EQ(proc.ConvertToPdf(W(good), W(dir.file("no folder/good.pdf"))), kPdfNotOpened);
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"bad.jpg", "good.jpg", "good.pdf"}));
}

// Runs the conversion in a child that cannot write to the source's folder:
// as root, the child becomes nobody, for whom a 0555 folder is closed.
TEST_F(ConvertToPdfTest, UnwritableSourceFolderUsesThePrivateTemporaryFolder) {
    const std::string src = dir.file("ro/a.jpg");
    const std::string out = dir.file("out/");
    const std::string tmp = dir.file("tmp/");
    for (const std::string& folder : {dir.file("ro"), out, tmp})
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_TRUE(RunConvert({"-size", "40x30", "xc:green", src}));
    for (const std::string& path : {dir.path(), out, tmp}) chmod(path.c_str(), 0777);
    chmod(dir.file("ro").c_str(), 0555);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        if (access(dir.file("ro").c_str(), W_OK) == 0) _exit(101);
        setenv("TMPDIR", tmp.c_str(), 1);
        ImageProc child_proc;
        _exit(child_proc.ConvertToPdf(W(src), W(out + "a.pdf")));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(PassesQpdfCheck(out + "a.pdf"));
    EXPECT_EQ(Listing(dir.file("ro")), std::set<std::string>{"a.jpg"});
    // The private folder is left empty.
    for (auto& e : std::filesystem::recursive_directory_iterator(tmp))
        EXPECT_TRUE(e.is_directory()) << e.path();
}

}  // namespace
