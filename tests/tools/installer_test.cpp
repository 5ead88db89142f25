// pictrans-install as pkexec runs it: as root, from a program folder laid
// out here, on an update signed with a key made here, in a download folder
// of another user's. It installs only from a folder that root alone can
// change, takes the signature before it reads a byte of the update, and
// starts the installer with a umask and an environment of its own; and it
// loads no library from a folder named in its own file.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "process/cmdline.h"
#include "process/process.h"
#include "support/capture.h"
#include "support/elfdynamic.h"
#include "support/rootsalone.h"
#include "support/scratchdir.h"
#include "support/signingkey.h"
#include "support/tmpfsmount.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/text.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr char kSystemPath[] = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

// The helper is built beside the test programs.
std::string BuiltHelper() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pictrans-install";
}

// pkexec runs the helper as root, maybe straight from a build folder that
// its user can write: a run path there would let that user's libraries
// into it. It needs none: it links the system's libraries and our static
// ones.
TEST(InstallerHelperFileTest, ItNamesNoFolderToLoadLibrariesFrom) {
    const std::optional<DynamicSection> dynamic = ReadDynamicSection(BuiltHelper());
    ASSERT_TRUE(dynamic && !dynamic->needed.empty())
        << "no dynamic section read from " << BuiltHelper();
    EXPECT_EQ(dynamic->runPaths, std::vector<std::string>{});
}

class InstallerHelperTest : public ::testing::Test {
public:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "only root can lay out a program folder of root's alone";
        if (base.empty()) GTEST_SKIP() << "no temporary folder here is root's alone";
        // top/program/ holds the helper and its key, as an installed
        // program's folder does; download/ is the user's.
        for (const char* folder : {"top", "top/program", "download", "out"})
            ASSERT_EQ(mkdir(dir.file(folder).c_str(), 0755), 0);
        std::filesystem::copy_file(BuiltHelper(), Helper());
        ASSERT_EQ(chmod(Helper().c_str(), 0755), 0);
        ASSERT_TRUE(m_key.WritePublicKey(Key()));
        ASSERT_EQ(chmod(Key().c_str(), 0644), 0);
        // The installer notes what it was started with.
        Download("update.run",
                 "#!/bin/sh\n{ umask; printf '%s\\n' \"$PATH\" \"${PICTRANS_LEAK-none}\"; } > '" +
                     Result() + "'\n");
    }

    std::string Helper() const { return dir.file("top/program/pictrans-install"); }
    std::string Key() const { return dir.file("top/program/signing-key.pem"); }
    std::string Update() const { return dir.file("download/update.run"); }
    std::string Result() const { return dir.file("out/result"); }

    // The update and its signature in the user's download folder.
    void Download(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file("download/" + name);
        ASSERT_TRUE(WriteFile(path, bytes));
        ASSERT_TRUE(WriteFile(path + ".sig", m_key.Sign(bytes)));
        for (const std::string& file : {dir.file("download"), path, path + ".sig"})
            ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
    }

    // The helper's exit code, run as root with an environment of the
    // caller's that it must not hand on.
    DWORD RunHelper() { return RunHelper(Helper()); }
    DWORD RunHelper(const std::string& program) {
        win::ProcessStart start;
        start.application = win::FromUtf8(program);
        start.commandLine = L"pictrans-install " + win::QuoteArgument(win::FromUtf8(Update()));
        start.environment = {L"PATH=" + win::FromUtf8(dir.file("download")) + L":/usr/bin:/bin",
                             L"PICTRANS_LEAK=1"};
        win::Process helper;
        if (win::CreateProcess(start, helper) != ERROR_SUCCESS) return 255;
        if (!WaitForExit(helper, "the helper")) return 255;
        return helper.ExitCode();
    }

    const std::string base = FolderOfRootsAlone();
    ScratchDir dir{base};
    TestSigningKey m_key;
};

TEST_F(InstallerHelperTest, FromAFolderOfRootsAloneTheInstallerRunsWithItsOwnUmaskAndPath) {
    EXPECT_EQ(RunHelper(), 0u);
    EXPECT_EQ(ReadFile(Result()), "0022\n" + std::string(kSystemPath) + "\nnone\n");
}

TEST_F(InstallerHelperTest, NothingRunsWhereAnotherUserCouldChangeTheHelperOrItsKey) {
    const struct {
        const char* what;
        std::function<void(InstallerHelperTest&)> open;
    } cases[] = {
        {"the program's folder is its user's",
         [](auto& t) { ASSERT_EQ(chown(t.dir.file("top/program").c_str(), kNobody, kNobody), 0); }},
        {"the helper is its user's",
         [](auto& t) { ASSERT_EQ(chown(t.Helper().c_str(), kNobody, kNobody), 0); }},
        {"others may write the program's folder",
         [](auto& t) { ASSERT_EQ(chmod(t.dir.file("top/program").c_str(), 0777), 0); }},
        {"others may write a folder above it",
         [](auto& t) { ASSERT_EQ(chmod(t.dir.file("top").c_str(), 0777), 0); }},
        {"others may write the key", [](auto& t) { ASSERT_EQ(chmod(t.Key().c_str(), 0666), 0); }},
        {"the key is another user's",
         [](auto& t) { ASSERT_EQ(chown(t.Key().c_str(), kNobody, kNobody), 0); }},
    };
    for (const auto& c : cases) {
        // Each case from a program folder of root's alone again.
        const std::pair<std::string, mode_t> rootsAlone[] = {{dir.file("top"), 0755},
                                                             {dir.file("top/program"), 0755},
                                                             {Helper(), 0755},
                                                             {Key(), 0644}};
        for (const auto& [path, mode] : rootsAlone) {
            ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
            ASSERT_EQ(chmod(path.c_str(), mode), 0);
        }
        std::filesystem::remove(Result());
        c.open(*this);
        EXPECT_EQ(RunHelper(), 1u) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Result())) << c.what;
    }
}

// A user may mount removable media and loop images (through udisks), with
// files of root's in them as prepared elsewhere, and swap them while the
// password is asked; such mounts are always nosuid. The helper and its key
// on a tmpfs of their own: nothing runs from a nosuid one.
TEST_F(InstallerHelperTest, NothingRunsFromANosuidMount) {
    for (const bool nosuid : {true, false}) {
        const std::string mounted = dir.file(nosuid ? "nosuid" : "plain");
        ASSERT_EQ(mkdir(mounted.c_str(), 0755), 0);
        TmpfsMount mount(mounted, nosuid);
        if (!mount.failure().empty()) GTEST_SKIP() << mount.failure();
        const std::string helper = mounted + "/pictrans-install";
        std::filesystem::copy_file(Helper(), helper);
        std::filesystem::copy_file(Key(), mounted + "/signing-key.pem");
        std::filesystem::remove(Result());
        EXPECT_EQ(RunHelper(helper), nosuid ? 1u : 0u) << nosuid;
        EXPECT_EQ(std::filesystem::exists(Result()), !nosuid) << nosuid;
    }
}

// Whether anything read the file since the watch began.
class ReadWatch {
public:
    explicit ReadWatch(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(m_fd.get(), path.c_str(), IN_ACCESS), 0) << path;
    }
    bool Read() const {
        alignas(inotify_event) char events[4096];
        return read(m_fd.get(), events, sizeof events) > 0;
    }

private:
    win::UniqueFd m_fd;
};

TEST_F(InstallerHelperTest, NotAByteOfTheUpdateIsReadWithoutASignatureOrPastTheDownloadsCap) {
    const struct {
        const char* what;
        std::function<void(InstallerHelperTest&)> make;
    } cases[] = {
        {"no signature",
         [](auto& t) { ASSERT_TRUE(std::filesystem::remove(t.Update() + ".sig")); }},
        {"a signature past its cap",
         [](auto& t) {
             ASSERT_TRUE(WriteFile(t.Update() + ".sig", std::string((64 << 10) + 1, 's')));
         }},
        // Past the 2 GiB that a download may take: a sparse file, with a
        // signature of the right size.
        {"an update past the downloads' cap",
         [](auto& t) { ASSERT_EQ(truncate(t.Update().c_str(), (off_t{2} << 30) + 1), 0); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(Result());
        Download("update.run", "#!/bin/sh\ntouch '" + Result() + "'\n");
        c.make(*this);
        ReadWatch watch(Update());
        EXPECT_EQ(RunHelper(), 1u) << c.what;
        EXPECT_FALSE(watch.Read()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Result())) << c.what;
    }
}

}  // namespace
