// LIVP packages: a zip of a HEIC picture and a MOV movie.
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "pictrans/imageproc.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

// Each test packs entries into a zip in its own scratch folder, runs ImageProc on it, and checks
// the return code and the written picture. The HEIC inside is made by convert first, so the
// expected size of 24x16 is known. The tests also look beyond the output: at the process's work
// folder, and at neighbouring files that must stay as they were.
CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

void MakeZip(const std::string& path,
             const std::vector<std::pair<std::string, std::string>>& entries) {
    // ZIP_TRUNCATE discards an existing archive, so a test can rebuild a package under the same
    // path without keeping old entries.
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : entries) {
        // The final 0 leaves the buffer with the caller: libzip reads it only in zip_close, so
        // entries must live until then.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The work folders that LIVP conversions left in the process's work folder.
size_t LeftoverWorkFolders() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(win::ToUtf8(win::ProcessTempDir())))
        if (e.path().filename().string().rfind("livp-", 0) == 0) ++n;
    return n;
}

TEST(ConvertLivp, ConvertsThePackagesPictureAndCleansUp) {
    ScratchDir dir;
    ASSERT_TRUE(RunConvert({"-size", "24x16", "xc:orange", dir.file("IMG_1.heic")}));
    MakeZip(dir.file("photo.livp"), {{"IMG_1.heic", ReadFile(dir.file("IMG_1.heic"))},
                                     {"IMG_1.mov", "....ftypqt  movie bytes"},
                                     {"../escaped.heic", ReadFile(dir.file("IMG_1.heic"))}});
    // Counted beforehand because the folder belongs to the whole process; only a change counts
    // against this conversion.
    size_t before = LeftoverWorkFolders();
    ImageProc proc;
    std::string dst = dir.file("photo.jpg");
    EXPECT_EQ(proc.ConvertImage(W(dir.file("photo.livp")), W(dst)), 0);
    EXPECT_EQ(Identify(dst, "%m %wx%h"), "JPEG 24x16");
    EXPECT_EQ(LeftoverWorkFolders(), before);
    struct stat st {};
    // The livp- folders sit directly in the process's folder, so "../escaped.heic" unpacked from
    // one would land here. A nonzero stat means that no such file exists.
    EXPECT_NE(stat(win::ToUtf8(win::ProcessTempDir() + L"escaped.heic").c_str(), &st), 0);
}

// Entry names of the longest legal length, and names that ImageMagick
// would read as patterns, convert like any other.
TEST(ConvertLivp, EntriesWithLongOrPatternNamesConvert) {
    ScratchDir dir;
    ASSERT_TRUE(RunConvert({"-size", "24x16", "xc:orange", dir.file("made.heic")}));
    const std::string heic = ReadFile(dir.file("made.heic"));
    // 4 + 241 + 5 characters make 250.
    const std::string longName = "IMG_" + std::string(241, 'a') + ".heic";
    ASSERT_EQ(longName.size(), 250u);
    const std::pair<std::string, std::string> cases[] = {
        {longName, "long.jpg"},
        {"IMG_0001[1].heic", "live[1].jpg"},
        {"IMG_%d.heic", "live%d.png"},
    };
    ImageProc proc;
    for (const auto& [entry, output] : cases) {
        SCOPED_TRACE(entry.substr(0, 20));
        MakeZip(dir.file("live.livp"), {{entry, heic}});
        // Read as patterns, live[1].jpg would match live1.jpg and live%d.png would become
        // live0.png for picture 0. The decoys show whether either was overwritten.
        ASSERT_TRUE(WriteFile(dir.file("live1.jpg"), "decoy"));
        ASSERT_TRUE(WriteFile(dir.file("live0.png"), "decoy"));
        EXPECT_EQ(proc.ConvertImage(W(dir.file("live.livp")), W(dir.file(output))), 0);
        EXPECT_EQ(Identify(dir.file(output), "%wx%h"), "24x16");
        EXPECT_EQ(ReadFile(dir.file("live1.jpg")), "decoy");
        EXPECT_EQ(ReadFile(dir.file("live0.png")), "decoy");
    }
}

TEST(ConvertLivp, APackageWithoutPicturesFails) {
    ScratchDir dir;
    MakeZip(dir.file("movie.livp"), {{"IMG_1.mov", "movie"}});
    ASSERT_TRUE(WriteFile(dir.file("broken.livp"), "not a zip"));
    ImageProc proc;
    // A readable zip without a picture and a file that is no zip both return 1.
    EXPECT_EQ(proc.ConvertLivp(W(dir.file("movie.livp")), W(dir.file("a.jpg"))), 1);
    EXPECT_EQ(proc.ConvertLivp(W(dir.file("broken.livp")), W(dir.file("b.jpg"))), 1);
}

}  // namespace
