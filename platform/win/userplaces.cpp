#include "win/userplaces.h"

#include <sys/stat.h>
#include <unistd.h>

#include "win/knownfolders.h"
#include "win/module.h"
#include "win/text.h"

namespace win {

std::wstring UserConfigDir() {
    const std::string base = ConfigHome();
    if (base.empty()) return {};
    const std::string dir = base + "/pictrans";
    mkdir(base.c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return FromUtf8(dir + "/");
}

bool IsProgramDirWritable() {
    std::string exe = ToUtf8(GetModuleFileName());
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return false;
    return access(exe.substr(0, slash + 1).c_str(), W_OK) == 0;
}

}  // namespace win
