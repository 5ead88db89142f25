// The rows of the file list: what a row shows for a file, which files get
// none, and the row buttons.
#include <fstream>

#include "mainwindowtest.h"

using namespace DuiLib;

// Checks the file list through FileListProc objects that hold no rows of their own: each one works
// on the list of the open main window, so rows added through one object are visible to the
// temporary ones inside RowText, Status and Rows. The base fixture must therefore have opened the
// window before a row is touched. Files come in through AddFile or a drop, and the tests then read
// back the labels of the rows.
class FileListTest : public MainWindowTest {};

TEST(ByteSizes, KilobytesAndMegabytesAboveTheirLimits) {
    // A unit starts only above its limit: 1024 stays in bytes, and 1025 / 1024 = 1.001 shows as
    // 1.00KB. Megabytes are the largest unit, so 5 GiB shows as 5120.00MB.
    const std::pair<long long, const wchar_t*> cases[] = {
        {0, L"0B"},           {1024, L"1024B"},          {1025, L"1.00KB"},
        {1048576, L"1024.00KB"}, {1048577, L"1.00MB"},   {5LL << 30, L"5120.00MB"},
    };
    for (const auto& [bytes, want] : cases) EXPECT_EQ(FileListProc::ByteSizeText(bytes), CDuiString(want)) << bytes;
}

TEST_F(FileListTest, ARowShowsItsFile) {
    FileListProc files;
    files.AddFile(CDuiString(win::FromUtf8(Picture("photo.JPG", 40, 30))));
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(RowText(0, L"pgfclslblitemfilename"), L"photo.JPG");
    auto* name = static_cast<CContainerUI*>(files.GetRow(0))->FindSubControl(L"pgfclslblitemfilename");
    EXPECT_EQ(name->GetToolTip().str(), win::FromUtf8(In("photo.JPG")));
    EXPECT_EQ(RowText(0, L"pgfclslblitemfilewh"), L"40 x 30");
    // The size of a JPEG depends on the encoder, so the expected text is made from the file on
    // disk.
    EXPECT_EQ(RowText(0, L"pgfclslblitemfilesize"),
              FileListProc::ByteSizeText(std::filesystem::file_size(In("photo.JPG"))).str());
    EXPECT_EQ(files.GetFullPath(files.GetRow(0)).str(), win::FromUtf8(In("photo.JPG")));
    EXPECT_EQ(Status(0), L"等待转换");
    // Nothing was clicked: adding the file to the empty list also selected its row.
    EXPECT_EQ(files.GetSelectedRow(), files.GetRow(0));
    EXPECT_EQ(files.GetSelectedMediaSize().width, 40);

    // The same file again is a second row; status and output path as a run sets them.
    files.AddFile(CDuiString(win::FromUtf8(In("photo.JPG"))));
    ASSERT_EQ(files.GetCount(), 2);
    files.SetStatus(files.GetRow(1), kRowFailed);
    files.SetConvertedPath(files.GetRow(1), L"/out/x.png");
    auto* status = static_cast<CLabelUI*>(static_cast<CContainerUI*>(files.GetRow(1))->FindSubControl(L"pgfclslblitemstatus"));
    EXPECT_EQ(status->GetText(), CDuiString(L"转换失败"));
    EXPECT_EQ(status->GetTextColor(), 0xFFF44545u);
    EXPECT_EQ(Output(1), "/out/x.png");
}

TEST_F(FileListTest, FilesWithoutAPixelSizeOrWithoutARow) {
    // The contents are no real images, so the file name's extension decides on a row. Each
    // temporary stream closes at the end of its statement, so the bytes are on disk before AddFile
    // looks.
    std::ofstream(In("camera.RAF")) << "raw";
    std::ofstream(In("live.livp")) << "zip";
    std::ofstream(In("notes.txt")) << "text";
    const std::string bytes1025(1025, 'x');
    std::ofstream(In("broken.png")) << bytes1025;
    FileListProc files;
    for (const char* name : {"camera.RAF", "live.livp", "notes.txt", "broken.png"})
        files.AddFile(CDuiString(win::FromUtf8(In(name))));
    files.AddFile(L"");
    // Five calls give three rows: the text file and the empty path are left out, which puts
    // broken.png at index 2.
    ASSERT_EQ(files.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RowText(i, L"pgfclslblitemfilewh"), L"0 x 0");
    EXPECT_EQ(RowText(2, L"pgfclslblitemfilesize"), L"1.00KB");
}

TEST_F(FileListTest, DeletingARowLeavesTheOthersAsTheyWere) {
    Drop(QStringList{QString::fromStdString(Picture("a.png")), QString::fromStdString(Picture("b.png")),
                     QString::fromStdString(Picture("c.png"))});
    FileListProc files;
    // The outer rows get different states and the middle one keeps its own, so a state that stayed
    // with its index and not its file would show once c.png moves from row 2 to row 1.
    files.SetStatus(files.GetRow(0), kRowConverted);
    files.SetStatus(files.GetRow(2), kRowFailed);
    PressInRow(1, L"pgfclsbtndeletefile");
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(RowText(0, L"pgfclslblitemfilename"), L"a.png");
    EXPECT_EQ(Status(0), L"转换成功");
    EXPECT_EQ(RowText(1, L"pgfclslblitemfilename"), L"c.png");
    EXPECT_EQ(Status(1), L"转换失败");
    // A button outside any row removes nothing.
    files.RemoveRowOfButton(uitest::Find(main, L"btnstartconvert"));
    files.RemoveRowOfButton(nullptr);
    EXPECT_EQ(Rows(), 2);
}
