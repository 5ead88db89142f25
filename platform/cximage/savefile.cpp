#include "cximage/savefile.h"

#include <unistd.h>

#include <cstdio>

#include "win/placefile.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace cximage {

namespace {

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool WriteThroughTemporary(const std::string& target, const std::string& suffix,
                           const std::function<bool(const std::string& tempPath)>& write) {
    if (target.empty() || target.back() == '/') return false;
    // The file is written in the process's work folder, where a kill leaves
    // nothing that outlives the next start, and only then moved into place.
    std::wstring folder = win::ProcessTempDir();
    if (folder.empty()) folder = win::FromUtf8(FolderOf(target));
    std::wstring temp = win::CreateUniqueFile(folder, L".pictrans-", win::FromUtf8(suffix));
    if (temp.empty()) return false;
    std::string tempPath = win::ToUtf8(temp);
    bool ok = write(tempPath) && win::MoveFileIntoPlace(tempPath, target);
    if (!ok) unlink(tempPath.c_str());
    return ok;
}

bool WriteThroughTemporary(const std::string& target,
                           const std::function<bool(const std::string& tempPath)>& write) {
    return WriteThroughTemporary(target, ".part", write);
}

}  // namespace cximage
