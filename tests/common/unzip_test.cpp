/*
 * Builds small archives with libzip, unpacks them with UnzipFile and judges the outcome by the
 * files that then exist. MakeZip writes the archive; ClaimHugeSize patches the finished file, so
 * it has to run after MakeZip and before the unpacking. The cases cover replacing files, skipping
 * single entries while the others are unpacked, and packages that cannot be opened.
 */
#include "common/unzip.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>

#include <gtest/gtest.h>

#include "support/scratchdir.h"

namespace {

// A name that ends in a slash makes a folder. With link set, data holds the target of the link.
struct Entry {
    std::string name;
    std::string data;
    bool link = false;
};

// A failed ASSERT leaves just this function, so the calling test goes on after it.
void MakeZip(const std::string& path, const std::vector<Entry>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& e : entries) {
        // The last argument 0 leaves the data with the caller. libzip reads it during zip_close,
        // so entries must live until then.
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name;
        // The Unix mode belongs in the upper 16 bits of the external attributes; S_IFLNK there is
        // what makes the entry a symbolic link.
        if (e.link)
            zip_file_set_external_attributes(z, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Makes the central directory claim a huge size for the entry of that name.
void ClaimHugeSize(const std::string& path, const std::string& name) {
    std::string bytes = ReadFile(path);
    // These four bytes begin a record of the central directory. In it the uncompressed size stands
    // at offset 24 and the name at 46, right after the fixed part.
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
         at = bytes.find("PK\x01\x02", at + 4)) {
        if (bytes.compare(at + 46, name.size(), name) != 0) continue;
        // Just under 4 GB and still below 0xFFFFFFFF, which the ZIP format reserves to say that
        // the size is held in a Zip64 field.
        std::uint32_t huge = 0xF0000000u;
        std::memcpy(&bytes[at + 24], &huge, 4);
    }
    ASSERT_TRUE(WriteFile(path, bytes));
}

TEST(UnzipFile, UnpacksFilesAndFoldersReplacingWhatIsThere) {
    ScratchDir tmp;
    mkdir(tmp.file("out").c_str(), 0755);
    ASSERT_TRUE(WriteFile(tmp.file("out/a.heic"), "old"));
    MakeZip(tmp.file("p.livp"),
            {{"a.heic", "heic"}, {"sub/", ""}, {"sub/b.mov", "mov"}, {"图 片.jpg", "j"}});
    UnzipFile(CDuiString(tmp.wfile("p.livp")), CDuiString(tmp.wfile("out")));
    EXPECT_EQ(ReadFile(tmp.file("out/a.heic")), "heic");
    EXPECT_EQ(ReadFile(tmp.file("out/sub/b.mov")), "mov");
    EXPECT_EQ(ReadFile(tmp.file("out/图 片.jpg")), "j");
}

TEST(UnzipFile, SkipsEntriesThatLeaveTheFolderLinksAndAbsurdSizes) {
    ScratchDir tmp;
    mkdir(tmp.file("out").c_str(), 0755);
    mkdir(tmp.file("elsewhere").c_str(), 0755);
    // A folder link planted in the destination must not be followed either.
    ASSERT_EQ(symlink(tmp.file("elsewhere").c_str(), tmp.file("out/planted").c_str()), 0);
    // The entries leave the folder in different ways: parent steps at the start or in the middle,
    // an absolute path, backslashes, a link, and a folder that is a link. ok.jpg comes last, so it
    // shows that a skipped entry does not end the unpacking.
    MakeZip(tmp.file("p.zip"), {{"../escape.jpg", "x"},
                                {"/tmp/absolute-pictrans-test.jpg", "x"},
                                {"a/../../up.jpg", "x"},
                                {"win\\..\\back.jpg", "x"},
                                {"link.jpg", tmp.file("elsewhere/target"), true},
                                {"planted/in.jpg", "x"},
                                {"big.jpg", "small really"},
                                {"ok.jpg", "ok"}});
    ClaimHugeSize(tmp.file("p.zip"), "big.jpg");
    UnzipFile(CDuiString(tmp.wfile("p.zip")), CDuiString(tmp.wfile("out")));

    EXPECT_EQ(ReadFile(tmp.file("out/ok.jpg")), "ok");
    struct stat st {};
    // lstat looks at the entry itself. stat would follow link.jpg to its target, which does not
    // exist, and so would miss a link that had been created.
    for (const char* name : {"escape.jpg", "up.jpg", "out/link.jpg", "out/big.jpg",
                             "elsewhere/in.jpg", "out/win\\..\\back.jpg"})
        EXPECT_NE(lstat(tmp.file(name).c_str(), &st), 0) << name;
    EXPECT_NE(lstat("/tmp/absolute-pictrans-test.jpg", &st), 0);
    // Nothing half-written stays behind.
    for (const auto& e : std::vector<std::string>{".ok.jpg.unzip0", ".big.jpg.unzip0"})
        EXPECT_NE(lstat(tmp.file("out/" + e).c_str(), &st), 0) << e;
}

TEST(UnzipFile, LeavesTheFolderAloneForABrokenPackage) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("bad.livp"), "not a zip"));
    // The scratch folder is both source and destination here. A file that is no archive and a path
    // with nothing there must both be passed over without an exception.
    UnzipFile(CDuiString(tmp.wfile("bad.livp")), CDuiString(tmp.wpath()));
    UnzipFile(CDuiString(tmp.wfile("missing.livp")), CDuiString(tmp.wpath()));
    EXPECT_EQ(ReadFile(tmp.file("bad.livp")), "not a zip");
}

}  // namespace
