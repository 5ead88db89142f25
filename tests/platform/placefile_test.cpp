/*
 * Checks how finished files get their names: by replacing the target on commit, by taking a free
 * name only, or by moving a file from elsewhere. The tests write through the pending file's
 * descriptor or a temporary path and compare folder listings and contents before and after. Links
 * at the target name must be replaced, never followed. The last test covers the work folders that
 * hold temporary files, where a lock on the folder marks it as in use.
 */
#include "win/placefile.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "cximage/savefile.h"
#include "support/scratchdir.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace fs = std::filesystem;

namespace {

// The iterator also yields names with a leading dot, so a hidden temporary file beside the target
// would show up here.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

// A short write counts as a failure.
bool Write(int fd, const std::string& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// What a kill in the middle of writing would leave: the folder as it is
// while the bytes are still going in.
TEST(PendingFile, NothingShowsInTheFolderUntilCommit) {
    ScratchDir dir;
    ASSERT_TRUE(WriteFile(dir.file("out.jpg"), "old"));
    {
        win::PendingFile file(dir.file("out.jpg"));
        ASSERT_TRUE(file);
        ASSERT_TRUE(Write(file.fd(), "new bytes"));
        EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"out.jpg"});
        EXPECT_EQ(ReadFile(dir.file("out.jpg")), "old");
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), "new bytes");
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"out.jpg"});
    {
        // Leaving the scope without Commit discards the bytes, and other.jpg never appears.
        win::PendingFile dropped(dir.file("other.jpg"));
        ASSERT_TRUE(Write(dropped.fd(), "never committed"));
    }
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"out.jpg"});
}

// Naming a finished file never replaces what holds the name, whatever it
// is and however late it came; a free name takes it, and gives it back.
TEST(PendingFile, NamesThatAreHeldAreNeverReplaced) {
    ScratchDir dir;
    ASSERT_TRUE(WriteFile(dir.file("held.jpg"), "someone's"));
    // The link dangles on purpose: a check that follows links would take this name for free.
    ASSERT_EQ(symlink(dir.file("nowhere").c_str(), dir.file("link.jpg").c_str()), 0);
    ASSERT_TRUE(fs::create_directory(dir.file("folder.jpg")));
    // Commit is never called here, so held.jpg stays; the file is only offered other names through
    // LinkAs.
    win::PendingFile file(dir.file("held.jpg"));
    ASSERT_TRUE(Write(file.fd(), "new"));
    ASSERT_TRUE(WriteFile(dir.file("moving"), "moved"));
    for (const char* name : {"held.jpg", "link.jpg", "folder.jpg"}) {
        // Cleared so that the EEXIST seen after LinkAs cannot be left over from the previous name.
        errno = 0;
        EXPECT_FALSE(file.LinkAs(dir.file(name))) << name;
        EXPECT_EQ(errno, EEXIST) << name;
        EXPECT_FALSE(win::RenameNoReplace(dir.file("moving"), dir.file(name))) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    EXPECT_EQ(ReadFile(dir.file("held.jpg")), "someone's");
    EXPECT_TRUE(fs::is_symlink(dir.file("link.jpg")));
    EXPECT_TRUE(fs::is_empty(dir.file("folder.jpg")));
    EXPECT_EQ(ReadFile(dir.file("moving")), "moved");

    ASSERT_TRUE(file.LinkAs(dir.file("free.jpg")));
    EXPECT_EQ(ReadFile(dir.file("free.jpg")), "new");
    // Takes the name away again, which leaves it free for the rename below.
    ASSERT_TRUE(file.Unname(dir.file("free.jpg")));
    EXPECT_FALSE(fs::exists(dir.file("free.jpg")));
    ASSERT_TRUE(win::RenameNoReplace(dir.file("moving"), dir.file("free.jpg")));
    EXPECT_EQ(ReadFile(dir.file("free.jpg")), "moved");
    EXPECT_FALSE(fs::exists(dir.file("moving")));
}

// A link planted at an output name is replaced; the file it points to stays.
TEST(PendingFile, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    ScratchDir dir;
    ASSERT_TRUE(WriteFile(dir.file("victim"), "precious"));
    ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("a.png").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("b.png").c_str()), 0);
    ASSERT_TRUE(WriteFile(dir.file("work"), "moved"));

    win::PendingFile file(dir.file("a.png"));
    ASSERT_TRUE(Write(file.fd(), "written"));
    ASSERT_TRUE(file.Commit());
    // A move must treat a link at the target just as Commit does: the link goes, its target stays.
    ASSERT_TRUE(win::MoveFileIntoPlace(dir.file("work"), dir.file("b.png")));
    ASSERT_TRUE(cximage::WriteThroughTemporary(
        dir.file("victim2"), [&](const std::string& temp) { return WriteFile(temp, "saved"); }));

    EXPECT_EQ(ReadFile(dir.file("victim")), "precious");
    for (const char* name : {"a.png", "b.png"}) {
        struct stat st {};
        // lstat looks at the name itself. stat would follow a surviving link to the victim, a
        // regular file, and the check would pass wrongly.
        ASSERT_EQ(lstat(dir.file(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        // The result must have the mode of an ordinary new file, whatever mode the temporary one
        // was made with.
        EXPECT_EQ(st.st_mode & 0777, win::NewFileMode()) << name;
    }
    EXPECT_EQ(ReadFile(dir.file("a.png")), "written");
    EXPECT_EQ(ReadFile(dir.file("b.png")), "moved");
    EXPECT_FALSE(fs::exists(dir.file("work")));
}

// The kit's saves write into the process's work folder, not beside the
// target, while they run.
TEST(PendingFile, SavesWriteNothingBesideTheTargetWhileTheyRun) {
    ScratchDir dir;
    std::set<std::string> during;
    ASSERT_TRUE(cximage::WriteThroughTemporary(dir.file("x.png"), [&](const std::string& temp) {
        // Listed from inside the callback, before WriteThroughTemporary gets control back and can
        // put the result at x.png.
        during = Entries(dir.path());
        return WriteFile(temp, "picture");
    }));
    EXPECT_TRUE(during.empty());
    EXPECT_EQ(ReadFile(dir.file("x.png")), "picture");
}

// Between file systems the file is copied; /dev/shm is one where it exists.
TEST(PendingFile, MovesBetweenFileSystems) {
    ScratchDir dir;
    std::string from = win::ToUtf8(win::ProcessTempDir()) + "move-test";
    // /dev/shm is shared by the whole machine; the process id keeps parallel test runs apart.
    std::string target = "/dev/shm/pictrans-move-test-" + std::to_string(getpid());
    struct stat a {
    }, b{};
    // On a single device a plain rename would do and the copy would go untested, so the test is
    // skipped.
    if (stat("/dev/shm", &b) != 0 || stat(win::ToUtf8(win::ProcessTempDir()).c_str(), &a) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    // One MiB, so that a copy working in smaller blocks has to loop.
    ASSERT_TRUE(WriteFile(from, std::string(1 << 20, 'm')));
    ASSERT_TRUE(win::MoveFileIntoPlace(from, target));
    EXPECT_EQ(ReadFile(target), std::string(1 << 20, 'm'));
    EXPECT_FALSE(fs::exists(from));
    // The target lies outside the scratch folder, so it must be removed by hand.
    unlink(target.c_str());
}

// A work folder whose process has ended is removed; one in use stays.
TEST(PendingFile, ContentsAreReplacedWholeWithTheGivenMode) {
    ScratchDir dir;
    ASSERT_TRUE(WriteFile(dir.file("config"), "old"));
    ASSERT_EQ(chmod(dir.file("config").c_str(), 0644), 0);
    // The given mode wins over that of the old file: 0644 becomes 0600.
    ASSERT_TRUE(win::ReplaceFileContents(dir.file("config"), "new", 0600));
    EXPECT_EQ(ReadFile(dir.file("config")), "new");
    EXPECT_EQ(fs::status(dir.file("config")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"config"});
    // A missing parent folder is not created, and a folder as the target is refused.
    EXPECT_FALSE(win::ReplaceFileContents(dir.file("missing/config"), "x", 0600));
    EXPECT_FALSE(win::ReplaceFileContents(dir.path(), "x", 0600));
}

TEST(ProcessTempDir, StaleFoldersGoAndLiveOnesStay) {
    const std::string own = win::ToUtf8(win::ProcessTempDir());
    ASSERT_FALSE(own.empty());
    // A second call returns the same folder instead of making another.
    EXPECT_EQ(win::ToUtf8(win::ProcessTempDir()), own);
    const std::string base = win::ToUtf8(win::PrivateTempDir());
    // rfind from position 0 tests for a prefix: the run folder lies directly in the private
    // folder.
    ASSERT_EQ(own.rfind(base + "run-", 0), 0u) << own;

    // Both start out unlocked, like folders left by ended processes; the lock taken below is what
    // makes one of them live.
    const std::string stale = win::ToUtf8(win::CreateUniqueFolder(win::PrivateTempDir(), L"run-"));
    const std::string live = win::ToUtf8(win::CreateUniqueFolder(win::PrivateTempDir(), L"run-"));
    ASSERT_TRUE(WriteFile(stale + "leftover.part", "x"));
    // A subfolder next to the file makes sure that removal is recursive.
    fs::create_directory(stale + "livp-123");
    // flock belongs to the open file description, so this lock also conflicts with a separate open
    // of the folder inside the same process. That lets one process play both sides.
    win::UniqueFd held(open(live.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(flock(held.get(), LOCK_EX), 0);

    win::RemoveStaleTempDirs();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(own));
    held.reset();
    fs::remove_all(live);
}

}  // namespace
