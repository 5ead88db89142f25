#include "win/instancelock.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "squats.h"
#include "support/isolatedhome.h"
#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kName = L"PICTRANS201910121503";
constexpr const char* kFile = "PICTRANS201910121503.lock";

// Where the lock is, or that there is none: a second holder is refused
// where there is one, and no lock file lies anywhere else.
void ExpectLockIn(const IsolatedHome& home, const std::string& folder) {
    win::InstanceLock first(kName);
    win::InstanceLock second(kName);
    EXPECT_EQ(first.IsHeld(), !folder.empty());
    EXPECT_FALSE(first.AlreadyExists());
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.AlreadyExists(), !folder.empty());
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(home.home()))
        if (e.path().filename() == kFile) found.push_back(e.path().parent_path());
    EXPECT_EQ(found,
              folder.empty() ? std::vector<std::string>{} : std::vector<std::string>{folder});
}

}  // namespace

TEST(InstanceLock, OneHolderPerUserUntilItEnds) {
    ScratchDir runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    {
        win::InstanceLock first(L"PICTRANS201910121503");
        EXPECT_TRUE(first.IsHeld());
        EXPECT_FALSE(first.AlreadyExists());
        EXPECT_TRUE(std::filesystem::exists(runtime.file("PICTRANS201910121503.lock")));
        win::InstanceLock second(L"PICTRANS201910121503");
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(second.AlreadyExists());
        win::InstanceLock other(L"OTHER");
        EXPECT_TRUE(other.IsHeld());
    }
    win::InstanceLock again(L"PICTRANS201910121503");
    EXPECT_TRUE(again.IsHeld());
    // A name that would leave the folder is no lock at all.
    win::InstanceLock escape(L"../x");
    EXPECT_FALSE(escape.IsHeld());
    EXPECT_FALSE(escape.AlreadyExists());
}

// The runtime folder when it is the user's own and closed to others; else
// the configuration folder, whatever lies at the temporary folder's name:
// no other user can take the configuration folder first.
TEST(InstanceLock, OnlyInAPlaceNoOtherUserCanTake) {
    const struct {
        const char* what;
        std::function<void(IsolatedHome&)> runtime;
        bool runtimeUsed;
    } runtimes[] = {
        {"private runtime folder", [](IsolatedHome&) {}, true},
        {"no runtime folder", [](IsolatedHome& h) { h.Set("XDG_RUNTIME_DIR", std::nullopt); },
         false},
        {"runtime folder open to all", [](IsolatedHome& h) { chmod(h.runtime().c_str(), 0755); },
         false},
    };
    std::vector<Squat> squats = AnyUserSquats();
    squats.insert(squats.begin(), {"no squat", [](const std::string&) {}});
    for (const auto& runtime : runtimes) {
        for (const Squat& squat : squats) {
            SCOPED_TRACE(std::string(runtime.what) + ", " + squat.what);
            IsolatedHome home;
            runtime.runtime(home);
            squat.make(FixedTempName(home.temp()));
            ExpectLockIn(home, runtime.runtimeUsed ? home.runtime() : home.config() + "/pictrans");
        }
    }
}

// Without a runtime folder: the configuration folder is made private when
// missing, and refused where others may write it.
TEST(InstanceLock, InTheConfigFolderOnlyWhenNoOneElseMayWriteIt) {
    const struct {
        const char* what;
        void (*make)(const std::string& at);
        bool used;
    } cases[] = {
        {"missing", [](const std::string&) {}, true},
        {"ours, others may read", [](const std::string& at) { mkdir(at.c_str(), 0755); }, true},
        {"the group may write",
         [](const std::string& at) {
             mkdir(at.c_str(), 0700);
             chmod(at.c_str(), 0770);
         },
         false},
        {"everyone may write",
         [](const std::string& at) {
             mkdir(at.c_str(), 0700);
             chmod(at.c_str(), 0777);
         },
         false},
        {"a plain file", [](const std::string& at) { WriteFile(at, ""); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IsolatedHome home;
        home.Set("XDG_RUNTIME_DIR", std::nullopt);
        const std::string config = home.config() + "/pictrans";
        c.make(config);
        ExpectLockIn(home, c.used ? config : std::string());
    }
    IsolatedHome home;
    home.Set("XDG_RUNTIME_DIR", std::nullopt);
    // Made private even where the umask would leave the owner without entry.
    const mode_t old = umask(0277);
    win::InstanceLock lock(kName);
    umask(old);
    EXPECT_TRUE(lock.IsHeld());
    struct stat st {};
    ASSERT_EQ(stat((home.config() + "/pictrans").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Another user's folder at the temporary folder's name keeps nobody from
// starting; a configuration folder of another user is no place for it.
TEST(InstanceLock, InTheConfigFolderWhereAnotherUserHoldsTheTemporaryFolder) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make a folder of another user";
    }
    {
        IsolatedHome home;
        home.Set("XDG_RUNTIME_DIR", std::nullopt);
        ASSERT_TRUE(SquatAsNobody(FixedTempName(home.temp())));
        ExpectLockIn(home, home.config() + "/pictrans");
    }
    IsolatedHome home;
    home.Set("XDG_RUNTIME_DIR", std::nullopt);
    const std::string config = home.config() + "/pictrans";
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(chown(config.c_str(), kNobody, kNobody), 0);
    ExpectLockIn(home, "");
}
