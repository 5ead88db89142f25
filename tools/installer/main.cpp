// pictrans-install FILE: installs a downloaded update as the administrator.
// The program runs it through pkexec once the update's signature has
// verified; but the download lies in a folder of the user's, and any
// program of the user's could replace it while pkexec asks for the
// password. So the check that counts is made here, as root, on bytes that
// only root can change: FILE.sig and then FILE are copied into a fresh
// folder of root's, the copy is checked against the public key installed
// beside this helper (found through its own path, never through anything
// its caller gives), and that copy runs: `apt-get install` for a Debian
// package (a name ending in ".deb"), else the copy itself, with a umask and
// an environment of the helper's own. Nothing is looked up through the
// caller's PATH.
//
// The key is worth only as much as the folder it lies in: before it reads
// anything, the helper makes sure that no one but root can change its own
// file, the key, or a folder above them, as the program did before it
// asked for the password.
//
// Exit status 0 when the installer ran and succeeded, 1 otherwise (never
// pkexec's own 126 or 127).
//
// It refuses to run unless it is root. A test may run it as its own user with
// PICTRANS_INSTALL_AS_USER set: pkexec clears the environment, so the
// variable never reaches a run as root, and without root the helper can do
// nothing that its user could not.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/detachedsignature.h"
#include "common/downloadlimits.h"
#include "common/rootonly.h"
#include "privatefolder.h"

namespace {

constexpr int kFailed = 1;
constexpr char kAptGet[] = "/usr/bin/apt-get";
constexpr char kAsUserVariable[] = "PICTRANS_INSTALL_AS_USER";
constexpr char kSignatureSuffix[] = ".sig";
// All that the installer gets of an environment: the system's folders.
constexpr char kInstallerPath[] =
    "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
// The files that an installer makes are for every user to read and run, as
// a package's are, whatever umask this helper keeps for its own copies.
constexpr mode_t kInstallerUmask = 022;

int Fail(const char* why) {
    std::fprintf(stderr, "pictrans-install: %s\n", why);
    return kFailed;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// This program's file; empty when unknown.
std::string OwnPath() {
    std::vector<char> path(4096);
    const ssize_t got = readlink("/proc/self/exe", path.data(), path.size());
    if (got <= 0 || static_cast<size_t>(got) >= path.size()) return {};
    return std::string(path.data(), static_cast<size_t>(got));
}

// Runs the program of argv[0] (an absolute path) and waits for it; 0 when
// it ended with 0.
int RunAndWait(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return Fail("cannot start the installer");
    if (child == 0) {
        umask(kInstallerUmask);
        char* environment[] = {const_cast<char*>(kInstallerPath), nullptr};
        if (chdir("/") == 0) execve(argv[0], argv.data(), environment);
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return Fail("lost the installer");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : Fail("the installer failed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] != '/') return Fail("usage: pictrans-install /absolute/path/of/the/update");
    if (geteuid() != 0 && !std::getenv(kAsUserVariable)) return Fail("must run as root, through pkexec");
    umask(077);
    const std::string key = TrustedKeyBeside(OwnPath());
    if (key.empty())
        return Fail("this helper, its signing key or a folder above them is not root's alone");
    PrivateFolder folder;
    if (folder.path().empty()) return Fail("cannot make a private folder");

    const std::string update = argv[1];
    const bool package = EndsWith(update, ".deb");
    const std::string name = package ? "update.deb" : "update.run";
    // The small signature first: no byte of an unsigned update is read.
    const std::string signature =
        folder.CopyIn(update + kSignatureSuffix, name + kSignatureSuffix, kMaxSignatureBytes, 0600);
    if (signature.empty()) return Fail("cannot copy the update's signature");
    const std::string copy = folder.CopyIn(update, name, kMaxDownloadBytes, package ? 0600 : 0700);
    if (copy.empty()) return Fail("cannot copy the update");
    if (!VerifyDetachedSignature(copy, signature, key))
        return Fail("the update is not signed by the project's key");
    return package ? RunAndWait({kAptGet, "install", "--yes", copy}) : RunAndWait({copy});
}
