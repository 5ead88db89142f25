/*
 * Checks the File class: taking paths apart, examining files and folders, opening items on the
 * desktop and choosing them in dialogs. Calls that would reach the desktop end in test doubles:
 * DesktopOpener records what is opened, FakeFileManager answers on a private session bus, and
 * FakeDialogs takes the place of a toolkit. IsolatedHome has to be created first in the desktop
 * cases, since the opener and the paths build on it. The dialogs are registered for the whole
 * program, so the last case removes them again.
 */
#include "keystone/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "keystone/filedialogs.h"
#include "support/desktopopener.h"
#include "support/isolatedhome.h"
#include "support/sessionbus.h"
#include "win/text.h"

namespace {

TEST(File, PathParts) {
    struct Case {
        // The first field is the input, the others are the expected parts. The extension is
        // whatever follows the last dot of the whole path, in lower case: "/a.b/file" gives
        // "b/file", and a path without a dot comes back whole, as for "/Dir/README". Lowering
        // leaves the accented capital in the last case as it is. The directory has no slash at its
        // end and is empty for a bare name.
        std::wstring path, name, basename, extension, directory;
    } cases[] = {
        {L"/dir/", L"", L"", L"/dir/", L"/dir"},
        {L"photo.jpg", L"photo.jpg", L"photo", L"jpg", L""},
        {L"/a.b/file", L"file", L"file", L"b/file", L"/a.b"},
        {L"file.tar.gz", L"file.tar.gz", L"file.tar", L"gz", L""},
        {L"/dir/Photo.JPG", L"Photo.JPG", L"Photo", L"jpg", L"/dir"},
        {L"/Dir/README", L"README", L"README", L"/dir/readme", L"/Dir"},
        {L"/x/.git", L".git", L"", L"git", L"/x"},
        {L"a.b.c", L"a.b.c", L"a.b", L"c", L""},
        {L"/d/\u56FE\u7247.\u00C9X", L"\u56FE\u7247.\u00C9X", L"\u56FE\u7247", L"\u00C9x", L"/d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(File::Name(c.path), c.name) << c.path;
        EXPECT_EQ(File::Basename(c.path), c.basename) << c.path;
        EXPECT_EQ(File::Extension(c.path), c.extension) << c.path;
        EXPECT_EQ(File::Directory(c.path), c.directory) << c.path;
    }
    std::wstring program = File::FullPath();
    // An empty path stands for the program itself, so its directory is the folder of the program.
    EXPECT_EQ(File::Directory(L""), program.substr(0, program.rfind(L'/')));
    // A File made without a path also starts from the program, so the new name lands in that
    // folder. Rename replaces the last part of the path.
    File file;
    file.Rename(L"new.txt");
    EXPECT_EQ(file.Path(), File::Directory(L"") + L"/new.txt");
    File other(L"/a/b.txt");
    other.Rename(L"c.txt");
    EXPECT_EQ(other.Path(), L"/a/c.txt");
    EXPECT_EQ(other.Name(), L"c.txt");
    // The declarators are initialised from left to right, so copy is taken before other is moved
    // from.
    File copy(other), moved(std::move(other));
    // Assigning an object to itself must not lose its path.
    copy = copy;
    EXPECT_EQ(copy.Path(), L"/a/c.txt");
    EXPECT_EQ(moved.Path(), L"/a/c.txt");
}

TEST(File, FilesAndFolders) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("five"), "12345"));
    EXPECT_EQ(File::BytesSize(tmp.wfile("five")), 5);
    EXPECT_EQ(File(tmp.wfile("five")).BytesSize(), 5);
    // -1 keeps a missing file apart from an empty one.
    EXPECT_EQ(File::BytesSize(tmp.wfile("missing")), -1);
    EXPECT_TRUE(File::Exist(tmp.wfile("five")));
    EXPECT_TRUE(File::Exist(tmp.wpath()));
    EXPECT_FALSE(File::Exist(tmp.wfile("missing")));
    EXPECT_FALSE(File::Exist(L""));

    EXPECT_TRUE(File::CreateDeepDirectory(tmp.wfile("a/b c/\u56FE")));
    // "a/b c" exists by now and the path ends in a slash; neither is an error.
    EXPECT_TRUE(File::CreateDeepDirectory(tmp.wfile("a/b c/d/")));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.file("a/b c/d")));
    // "five" is a file, so no folder can be made below it.
    EXPECT_FALSE(File::CreateDeepDirectory(tmp.wfile("five/under-a-file")));

    // 0 means that the pattern matched something but no file, here just the folder "b c". -1 means
    // that it matched nothing at all.
    EXPECT_EQ(File::CountFileInDir(tmp.wfile("a/*")), 0);  // folders only
    EXPECT_EQ(File::CountFileInDir(tmp.wfile("*.none")), -1);
    ASSERT_TRUE(WriteFile(tmp.file("a/x.jpg"), "") && WriteFile(tmp.file("a/.hidden.jpg"), "") &&
                WriteFile(tmp.file("a/y.JPG"), "") && WriteFile(tmp.file("a/z.png"), ""));
    // x.jpg, .hidden.jpg and y.JPG: hidden files count, and case does not matter. z.png is the
    // fourth file for the next pattern.
    EXPECT_EQ(File::CountFileInDir(tmp.wfile("a/*.jpg")), 3);
    EXPECT_EQ(File::CountFileInDir(tmp.wfile("a/*")), 4);

    std::wstring temp = File::TempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), L'/');
    struct stat st {};
    ASSERT_EQ(stat(win::ToUtf8(temp).c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(File, CountFileInDirTakesOnlyStarAndQuestionMarkAsWildcards) {
    ScratchDir tmp;
    ASSERT_TRUE(std::filesystem::create_directory(tmp.file("empty")));
    ASSERT_TRUE(std::filesystem::create_directory(tmp.file("odd")));
    ASSERT_TRUE(WriteFile(tmp.file("odd/a[1].jpg"), "") && WriteFile(tmp.file("odd/b\\x.jpg"), ""));
    // Brackets and backslashes stand for themselves. "odd/a[1].jpg" finds the file of that very
    // name, "odd/[ab]*" finds nothing instead of both files, and "odd/bx.jpg" gives -1 because the
    // backslash in the real name is not an escape. In "odd/?[1]*" the question mark takes the "a"
    // and the star takes ".jpg".
    const std::pair<const char*, int> cases[] = {
        // An empty folder still holds "." and "..", which count as folders.
        {"empty/*", 0},     {"empty/*.*", 0},    {"empty/?", 0},    {"empty/*.jpg", -1},
        {"missing/*", -1},  {"odd/a[1].jpg", 1}, {"odd/[ab]*", -1}, {"odd/b\\x.jpg", 1},
        {"odd/bx.jpg", -1}, {"odd/?[1]*", 1},    {"odd/*", 2},
    };
    for (const auto& [pattern, count] : cases)
        EXPECT_EQ(File::CountFileInDir(tmp.wfile(pattern)), count) << pattern;
}

TEST(File, FileTypeTexts) {
    EXPECT_EQ(File::FileTypeToString(File::PDF), L"pdf");
    EXPECT_EQ(File::FileTypeToString(File::JPG), L"jpg");
    EXPECT_EQ(File::FileTypeToString(File::EMF), L"emf");
    EXPECT_EQ(File::FileTypeToString(File::NONE), L"");
    // A value without a text must throw, since an empty text is already the answer for NONE.
    for (int bad : {19, -1}) {
        try {
            File::FileTypeToString(static_cast<File::FileType>(bad));
            // Reached just when nothing was thrown; without it the loop would pass in silence.
            ADD_FAILURE() << bad;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "unimplemented");
        }
    }
}

TEST(File, OpensWithTheDesktopsApplicationWithoutAShell) {
    IsolatedHome home;
    DesktopOpener opener(home);
    std::string folder = home.home() + "docs";
    mkdir(folder.c_str(), 0700);
    // These names hold what a shell would split, expand or run: blanks, quotes, a command
    // substitution and a line break. "-rf" would read as an option if it stood alone on a command
    // line.
    for (std::string name : {"a b.jpg", "q\"uote's $(x) `y`.jpg", "new\nline.jpg",
                             "\xE5\x9B\xBE\xE7\x89\x87.png", "-rf"}) {
        std::string path = folder + "/" + name;
        ASSERT_TRUE(WriteFile(path, ""));
        // The result follows the convention of ShellExecute: above 32 is success, anything else an
        // error code. Further down, 2 stands for a missing file and 31 for no application to open
        // it.
        EXPECT_GT(reinterpret_cast<intptr_t>(File::OpenFileBySystem(win::FromUtf8(path))), 32);
        EXPECT_EQ(opener.Opened(), path);
    }
    // A relative name reaches the opener as a full path, never as an option.
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    EXPECT_GT(reinterpret_cast<intptr_t>(File::OpenFileBySystem(L"-rf")), 32);
    // The current folder belongs to the whole process, so it is put back before the result is
    // checked.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(opener.Opened(), folder + "/-rf");

    // An address is handed on unchanged: its blank and its non-ASCII character are not encoded.
    std::wstring url = L"https://example.com/a?b=c&d=e f#\u56FE";
    EXPECT_GT(reinterpret_cast<intptr_t>(File::OpenFileBySystem(url)), 32);
    EXPECT_EQ(opener.Opened(), win::ToUtf8(url));

    EXPECT_EQ(
        reinterpret_cast<intptr_t>(File::OpenFileBySystem(win::FromUtf8(folder + "/missing"))), 2);
    // The missing file is noticed before the opener is started.
    EXPECT_FALSE(opener.Ran());
    // No program can be found through this PATH, so a file that does exist now fails for want of
    // an opener.
    home.Set("PATH", home.home() + "empty");
    EXPECT_EQ(reinterpret_cast<intptr_t>(File::OpenFileBySystem(win::FromUtf8(folder + "/-rf"))),
              31);
}

TEST(File, ShowsTheItemInTheFileManager) {
    IsolatedHome home;
    DesktopOpener opener(home);
    PrivateSessionBus bus;
    // Directs the calls made by File to the private bus, where the fake file manager listens, and
    // not to that of the running desktop.
    home.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    FakeFileManager fileManager(bus.Address());
    std::string path = home.home() + "a b \xE5\x9B\xBE\"'%.jpg";
    ASSERT_TRUE(WriteFile(path, ""));
    EXPECT_TRUE(File::OpenDirAndSelectFile(win::FromUtf8(path)));
    ASSERT_EQ(fileManager.ShownItems().size(), 1u);
    // home() ends in a slash; it is cut here because the expected address adds it again before the
    // name.
    std::string folder = home.home().substr(0, home.home().size() - 1);
    // The item is sent as a file URI in which each byte outside the plain characters is encoded:
    // the Chinese character becomes its three UTF-8 bytes, and the percent sign itself becomes
    // %25.
    EXPECT_EQ(fileManager.ShownItems()[0], "file://" + folder + "/a%20b%20%E5%9B%BE%22%27%25.jpg");
    // The opener is just the way out when no file manager answers, so it must not have run.
    EXPECT_FALSE(opener.Ran());
    EXPECT_FALSE(File::OpenDirAndSelectFile(win::FromUtf8(home.home() + "missing.jpg")));
}

TEST(File, WithoutAFileManagerOpensTheFolder) {
    IsolatedHome home;
    DesktopOpener opener(home);
    // Nothing listens at this address, so the request to a file manager fails and the folder that
    // holds the file is opened instead.
    home.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.home() + "no-bus");
    std::string path = home.home() + "sub dir/x.jpg";
    std::filesystem::create_directories(home.home() + "sub dir");
    ASSERT_TRUE(WriteFile(path, ""));
    EXPECT_TRUE(File::OpenDirAndSelectFile(win::FromUtf8(path)));
    EXPECT_EQ(opener.Opened(), home.home() + "sub dir");
}

// Answers with what the test put into folder and files, and records how it was called. owners
// grows with each call of either method, while filters and selected hold just the last SelectFiles
// call.
class FakeDialogs : public FileDialogs {
public:
    std::wstring ChooseDirectory(HWND owner) override {
        owners.push_back(owner);
        return folder;
    }
    std::vector<std::wstring> SelectFiles(HWND owner, const std::vector<FileFilter>& shown,
                                          size_t first) override {
        owners.push_back(owner);
        filters = shown;
        selected = first;
        return files;
    }

    std::wstring folder;
    std::vector<std::wstring> files;
    std::vector<HWND> owners;
    std::vector<FileFilter> filters;
    // Starts outside the filters used here, so a value that was never set is noticed.
    size_t selected = 99;
};

TEST(File, DialogsComeFromTheRegisteredToolkit) {
    // With no toolkit registered both dialogs give empty text, the same result as for a dialog in
    // which nothing was chosen.
    EXPECT_EQ(File::ChooseDirectory(nullptr), L"");
    EXPECT_EQ(File::SelectMultiFiles(nullptr, L"", nullptr, 0), L"");

    auto dialogs = std::make_shared<FakeDialogs>();
    SetFileDialogs(dialogs);
    // An invented handle is enough, since the fake just stores it for the comparison below.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    dialogs->folder = L"/home/u/\u56FE\u7247";
    EXPECT_EQ(File::ChooseDirectory(owner), L"/home/u/\u56FE\u7247");

    // Descriptions and pattern lists alternate, each ended by a zero; the terminator that the
    // compiler adds to the literal supplies the extra zero that ends the list. Patterns are split
    // at the semicolon, and the blank after it is dropped.
    const wchar_t filter[] = L"\u56FE\u7247\0*.jpg; *.png\0\u6240\u6709\0*.*\0";
    // The result puts a line break after each path, so a name that contains one would look like
    // two paths; it is left out.
    dialogs->files = {L"/r/a.jpg", L"/r/new\nline.jpg", L"/r/b c.png"};
    EXPECT_EQ(File::SelectMultiFiles(owner, L"ignored", filter, 2), L"/r/a.jpg\n/r/b c.png\n");
    ASSERT_EQ(dialogs->filters.size(), 2u);
    EXPECT_EQ(dialogs->filters[0].description, L"\u56FE\u7247");
    EXPECT_EQ(dialogs->filters[0].patterns, (std::vector<std::wstring>{L"*.jpg", L"*.png"}));
    EXPECT_EQ(dialogs->filters[1].patterns, (std::vector<std::wstring>{L"*.*"}));
    // The caller counts filters from 1, the toolkit from 0: the 2 passed above arrives as 1. A 0
    // from the caller stays 0, as checked further down.
    EXPECT_EQ(dialogs->selected, 1u);
    // One entry for each of the two dialogs; the calls made before the registration left none.
    EXPECT_EQ(dialogs->owners, (std::vector<HWND>{owner, owner}));

    dialogs->files = {L"/only.jpg"};
    EXPECT_EQ(File::SelectMultiFiles(owner, L"", filter, 0), L"/only.jpg\n");
    EXPECT_EQ(dialogs->selected, 0u);
    dialogs->files = {};
    // Without a filter text the toolkit gets an empty list, even though the index says 5.
    EXPECT_EQ(File::SelectMultiFiles(owner, L"", nullptr, 5), L"");
    EXPECT_TRUE(dialogs->filters.empty());

    // Passing nullptr takes the registration back, so the next call is answered as at the start of
    // this test.
    SetFileDialogs(nullptr);
    EXPECT_EQ(File::ChooseDirectory(owner), L"");
}

}  // namespace
