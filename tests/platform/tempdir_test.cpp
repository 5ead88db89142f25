#include "win/tempdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "squats.h"
#include "support/isolatedhome.h"
#include "win/text.h"

namespace fs = std::filesystem;

namespace {

bool IsOurs0700Folder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0777) == 0700;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

// With the fixed name taken, the temporary folder is a folder of the user's
// own beside it, the same on every call, and the squat stays as it was.
void ExpectAFolderOfOurOwn(const IsolatedHome& home) {
    const std::string fixed = FixedTempName(home.temp());
    struct stat squat {};
    ASSERT_EQ(lstat(fixed.c_str(), &squat), 0);
    const std::set<std::string> before = Entries(home.temp());

    EXPECT_EQ(win::FixedPrivateTempDir(), L"");
    const std::string dir = win::ToUtf8(win::PrivateTempDir());
    ASSERT_EQ(dir.rfind(fixed + "-", 0), 0u) << dir;
    ASSERT_EQ(dir.back(), '/');
    EXPECT_TRUE(IsOurs0700Folder(dir.substr(0, dir.size() - 1)));
    EXPECT_EQ(win::ToUtf8(win::PrivateTempDir()), dir);
    EXPECT_FALSE(win::CreateUniqueFile(win::FromUtf8(dir), L"x", L".tmp").empty());
    EXPECT_EQ(Entries(home.temp()).size(), before.size() + 1);

    struct stat after {};
    ASSERT_EQ(lstat(fixed.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, squat.st_mode);
    EXPECT_EQ(after.st_uid, squat.st_uid);
}

}  // namespace

TEST(PrivateTempDir, TheFixedNameWhenItIsFreeOrAlreadyOurs) {
    IsolatedHome home;
    const std::string fixed = FixedTempName(home.temp()) + "/";
    EXPECT_EQ(win::ToUtf8(win::FixedPrivateTempDirName()), fixed);
    EXPECT_EQ(win::ToUtf8(win::PrivateTempDir()), fixed);
    EXPECT_TRUE(IsOurs0700Folder(fixed));
    EXPECT_EQ(win::ToUtf8(win::PrivateTempDir()), fixed);
    EXPECT_EQ(win::ToUtf8(win::FixedPrivateTempDir()), fixed);
    EXPECT_EQ(Entries(home.temp()).size(), 1u);
}

TEST(PrivateTempDir, ASquatAtTheFixedNameLeadsToAFolderOfOurOwn) {
    for (const Squat& squat : AnyUserSquats()) {
        SCOPED_TRACE(squat.what);
        IsolatedHome home;
        squat.make(FixedTempName(home.temp()));
        ExpectAFolderOfOurOwn(home);
    }
}

TEST(PrivateTempDir, AnotherUsersFolderAtTheFixedNameLeadsToAFolderOfOurOwn) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make a folder of another user";
    }
    IsolatedHome home;
    ASSERT_TRUE(SquatAsNobody(FixedTempName(home.temp())));
    ExpectAFolderOfOurOwn(home);
}

// A later run takes the folder an earlier one made, so that runs leave no
// folder each behind: the first by name of those that are the user's own.
TEST(PrivateTempDir, UnderASquatTheFirstFolderOfOursIsTakenAgain) {
    IsolatedHome home;
    const std::string fixed = FixedTempName(home.temp());
    WriteFile(fixed, "");
    const std::string prefix = fixed + "-";
    for (const char* name : {"b", "c"}) ASSERT_EQ(mkdir((prefix + name).c_str(), 0700), 0);
    ASSERT_EQ(mkdir((prefix + "a").c_str(), 0700), 0);
    ASSERT_EQ(chmod((prefix + "a").c_str(), 0777), 0);
    ASSERT_EQ(symlink((prefix + "b").c_str(), (prefix + "0").c_str()), 0);
    ASSERT_TRUE(WriteFile(prefix + "1", ""));
    if (geteuid() == 0) {
        ASSERT_TRUE(SquatAsNobody(prefix + "00"));
    }

    EXPECT_EQ(win::ToUtf8(win::PrivateTempDir()), prefix + "b/");
    // Once it is gone, the next is taken.
    fs::remove(prefix + "b");
    EXPECT_EQ(win::ToUtf8(win::PrivateTempDir()), prefix + "c/");
}
