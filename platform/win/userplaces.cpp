/*
 * Finds the user's configuration folder, creating it on request, and tests whether the program's
 * own folder can be written.
 */
#include "win/userplaces.h"

#include <sys/stat.h>
#include <unistd.h>

#include "win/knownfolders.h"
#include "win/module.h"
#include "win/text.h"

namespace win {

namespace {

// A missing folder gets the mode, whatever the umask.
void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) chmod(path.c_str(), 0700);
}

}  // namespace

std::wstring UserConfigDirName() {
    const std::string base = ConfigHome();
    return base.empty() ? std::wstring() : FromUtf8(base + "/pictrans/");
}

std::wstring UserConfigDir() {
    const std::string base = ConfigHome();
    if (base.empty()) return {};
    const std::string dir = base + "/pictrans";
    // The base goes first because mkdir makes one level only.
    MakeFolder(base);
    MakeFolder(dir);
    // MakeFolder reports nothing, so this check catches failures and accepts a folder that was
    // already there.
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return FromUtf8(dir + "/");
}

bool IsProgramDirWritable() {
    std::string exe = ToUtf8(GetModuleFileName());
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return false;
    // Keeping the slash makes "/prog" give "/" rather than an empty path.
    return access(exe.substr(0, slash + 1).c_str(), W_OK) == 0;
}

}  // namespace win
