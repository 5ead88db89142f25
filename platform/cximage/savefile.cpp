#include "cximage/savefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "win/tempdir.h"
#include "win/text.h"

namespace cximage {

namespace {

// The permission bits a newly created file gets in this process.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        mode_t mask = umask(022);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool WriteThroughTemporary(const std::string& target, const std::string& suffix,
                           const std::function<bool(const std::string& tempPath)>& write) {
    if (target.empty() || target.back() == '/') return false;
    std::wstring temp = win::CreateUniqueFile(win::FromUtf8(FolderOf(target)), L".pictrans-",
                                              win::FromUtf8(suffix));
    if (temp.empty()) return false;
    std::string tempPath = win::ToUtf8(temp);
    bool ok = write(tempPath) && chmod(tempPath.c_str(), NewFileMode()) == 0 &&
              std::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) unlink(tempPath.c_str());
    return ok;
}

bool WriteThroughTemporary(const std::string& target,
                           const std::function<bool(const std::string& tempPath)>& write) {
    return WriteThroughTemporary(target, ".part", write);
}

}  // namespace cximage
