#include "win/tempdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "win/text.h"

namespace win {

namespace {

bool IsOurPrivateFolder(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == 0700;
}

}  // namespace

std::wstring PrivateTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string root = base && *base ? base : "/tmp";
    if (root.size() > 1 && root.back() == '/') root.pop_back();
    std::string dir = root + "/pictrans-" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (!IsOurPrivateFolder(dir)) return {};
    return FromUtf8(dir + "/");
}

std::wstring CreateUniqueFile(const std::wstring& folder, const std::wstring& prefix,
                              const std::wstring& suffix) {
    std::string dir = ToUtf8(folder);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string token;
        for (int i = 0; i < 10; ++i) token += kChars[rng() % (sizeof(kChars) - 1)];
        std::string path = dir + ToUtf8(prefix) + token + ToUtf8(suffix);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return FromUtf8(path);
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

std::wstring CreateUniqueFolder(const std::wstring& folder, const std::wstring& prefix) {
    std::string pattern = ToUtf8(folder);
    if (!pattern.empty() && pattern.back() != '/') pattern += '/';
    pattern += ToUtf8(prefix) + "XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return FromUtf8(pattern + "/");
}

}  // namespace win
