// Whether only root can change a path: a small tree made under a fresh
// folder for each case, with a part of it given to another user (nobody)
// or opened to others, links on the way, and file systems mounted on it.
#include "common/rootonly.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/rootsalone.h"
#include "support/scratchdir.h"
#include "support/tmpfsmount.h"

namespace {

constexpr uid_t kNobody = 65534;

struct Case {
    const char* what;
    // The path checked, inside the tree.
    const char* check;
    bool trusted;
    // An entry given to another user.
    const char* give = nullptr;
    // An entry given another mode.
    const char* open = nullptr;
    mode_t mode = 0;
    // Links made in the tree: where, and to what ("@" stands for the tree's
    // own absolute path).
    std::vector<std::pair<std::string, std::string>> links = {};
};

class RootOnlyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "only root can make files of root's and of another user";
        if (base.empty()) GTEST_SKIP() << "no temporary folder here is root's alone";
    }

    // A fresh tree of root's: top/, top/other/ and top/folder/ (0755) and
    // top/folder/file (0644), then the case's changes. Whether the case's
    // path passes.
    bool Check(const Case& c) {
        const std::string top = dir.file("case" + std::to_string(++m_cases) + "/");
        for (const char* folder : {"", "other", "folder"})
            EXPECT_EQ(mkdir((top + folder).c_str(), 0755), 0);
        EXPECT_TRUE(WriteFile(top + "folder/file", "key"));
        EXPECT_EQ(chmod((top + "folder/file").c_str(), 0644), 0);
        for (const auto& [at, to] : c.links) {
            const std::string target = to.front() == '@' ? top + to.substr(1) : to;
            EXPECT_EQ(symlink(target.c_str(), (top + at).c_str()), 0) << at;
        }
        if (c.give) {
            EXPECT_EQ(lchown((top + c.give).c_str(), kNobody, kNobody), 0) << c.give;
        }
        if (c.open) {
            EXPECT_EQ(chmod((top + c.open).c_str(), c.mode), 0) << c.open;
        }
        return OnlyRootMayChange(top + c.check);
    }

    const std::string base = FolderOfRootsAlone();
    ScratchDir dir{base};
    int m_cases = 0;
};

TEST_F(RootOnlyTest, TheFileAndEveryFolderAboveItAreRootsAlone) {
    // What, the path checked, whether it passes, what is given away, what
    // is opened and how.
    const Case cases[] = {
        {"root's alone", "folder/file", true},
        {"a folder", "folder", true},
        {"the file another user's", "folder/file", false, "folder/file"},
        {"its folder another user's", "folder/file", false, "folder"},
        {"a folder higher up another user's", "folder/file", false, ""},
        {"the file that its group may write", "folder/file", false, nullptr, "folder/file", 0664},
        {"the file that others may write", "folder/file", false, nullptr, "folder/file", 0646},
        {"a folder that its group may write", "folder/file", false, nullptr, "", 0775},
        {"a folder that others may write", "folder/file", false, nullptr, "", 0777},
        // As /tmp: others can add entries there, but not touch root's.
        {"a sticky folder that others may write, root's entry in it", "folder/file", true, nullptr,
         "", 01777},
        {"a sticky folder that others may write, another user's entry in it", "folder/file", false,
         "folder", "", 01777},
        {"a sticky folder that others may write, checked itself", "folder", false, nullptr,
         "folder", 01777},
        {"back along '..' to a folder checked before", "folder/../folder/./file", true},
        {"a file in the middle of the path", "folder/file/", false},
        {"missing", "folder/missing", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c), c.trusted) << c.what;
    EXPECT_FALSE(OnlyRootMayChange("")) << "empty";
    EXPECT_FALSE(OnlyRootMayChange("folder/file")) << "relative";
}

TEST_F(RootOnlyTest, ALinkPassesWhenRootOwnsItAndItsTargetPasses) {
    using Links = std::vector<std::pair<std::string, std::string>>;
    const Case cases[] = {
        {"root's link to root's file", "link", true, nullptr, nullptr, 0,
         Links{{"link", "folder/file"}}},
        {"root's absolute link to root's file", "link", true, nullptr, nullptr, 0,
         Links{{"link", "@folder/file"}}},
        {"root's link to a folder, and on through it", "folder/up/folder/file", true, nullptr,
         nullptr, 0, Links{{"folder/up", ".."}}},
        {"root's link along '..'", "other/link", true, nullptr, nullptr, 0,
         Links{{"other/link", "../folder/file"}}},
        {"another user's link to root's file", "link", false, "link", nullptr, 0,
         Links{{"link", "folder/file"}}},
        {"root's link to a file that others may write", "link", false, nullptr, "folder/file", 0666,
         Links{{"link", "folder/file"}}},
        {"root's link into another user's folder", "link", false, "folder", nullptr, 0,
         Links{{"link", "folder/file"}}},
        {"root's link named by another user's link", "second", false, "second", nullptr, 0,
         Links{{"first", "folder/file"}, {"second", "first"}}},
        {"a loop", "loop", false, nullptr, nullptr, 0, Links{{"loop", "loop"}}},
        {"a dangling link", "link", false, nullptr, nullptr, 0, Links{{"link", "missing"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c), c.trusted) << c.what;
}

// What a user may mount (removable media, loop images, through udisks) is
// always nosuid. It shows the owners and modes that its user prepared, and
// can be swapped while the password is asked, everything on it and below
// it with it.
TEST_F(RootOnlyTest, NothingOnOrBelowANosuidMountPasses) {
    const struct {
        const char* what;
        bool outerNosuid, innerNosuid;
        bool trusted;
    } cases[] = {
        {"plain mounts", false, false, true},
        {"the file's own mount nosuid", false, true, false},
        {"a plain mount inside a nosuid one", true, false, false},
    };
    for (const auto& c : cases) {
        // top/outer/ and top/outer/inner/ mounted, folder/file in the inner.
        const std::string top = dir.file("mounts" + std::to_string(++m_cases) + "/");
        ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((top + "outer").c_str(), 0755), 0);
        TmpfsMount outer(top + "outer", c.outerNosuid);
        if (!outer.failure().empty()) GTEST_SKIP() << outer.failure();
        ASSERT_EQ(mkdir((top + "outer/inner").c_str(), 0755), 0);
        TmpfsMount inner(top + "outer/inner", c.innerNosuid);
        if (!inner.failure().empty()) GTEST_SKIP() << inner.failure();
        ASSERT_EQ(mkdir((top + "outer/inner/folder").c_str(), 0755), 0);
        ASSERT_TRUE(WriteFile(top + "outer/inner/folder/file", "key"));
        ASSERT_EQ(chmod((top + "outer/inner/folder/file").c_str(), 0644), 0);
        EXPECT_EQ(OnlyRootMayChange(top + "outer/inner/folder/file"), c.trusted) << c.what;
    }
}

}  // namespace
