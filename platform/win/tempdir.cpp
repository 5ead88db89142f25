#include "win/tempdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string_view>
#include <tuple>
#include <vector>

#include "win/handles.h"
#include "win/text.h"

namespace win {

namespace {

bool IsOurPrivateFolder(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == 0700;
}

constexpr const char* kProcessFolderPrefix = "run-";
// Attempts at making the process folder: a folder can vanish in a sweep of
// another process between its making and its locking.
constexpr int kProcessFolderAttempts = 10;

win::UniqueFd OpenFolder(const std::string& path) {
    return win::UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The process folder, locked for as long as the process lives; the lock
// goes with the process however it ends. A normal end removes the folder.
struct ProcessFolder {
    std::mutex guard;
    std::string path;
    UniqueFd lock;

    ~ProcessFolder() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }

    // Makes and locks a new folder in base; empty when none could be made.
    static std::pair<std::string, UniqueFd> Make(const std::wstring& base) {
        for (int attempt = 0; attempt < kProcessFolderAttempts; ++attempt) {
            std::string made = ToUtf8(CreateUniqueFolder(base, FromUtf8(kProcessFolderPrefix)));
            if (made.empty()) break;
            UniqueFd fd = OpenFolder(made);
            if (!fd || flock(fd.get(), LOCK_EX) != 0) continue;
            // A sweep that took the lock first has removed it meanwhile.
            struct stat st {};
            if (fstat(fd.get(), &st) != 0 || st.st_nlink == 0) continue;
            return {made, std::move(fd)};
        }
        return {};
    }
};

std::string TempRoot() {
    const char* base = std::getenv("TMPDIR");
    std::string root = base && *base ? base : "/tmp";
    if (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::string FixedFolderName() { return "pictrans-" + std::to_string(geteuid()); }

// Where the fixed name is taken, the user's folders go under names nobody
// can foresee; every process of the user takes the first of them by name,
// so that they share one instead of leaving a new one behind per run.
class FallbackFolder {
public:
    std::string Get(const std::string& root) {
        std::lock_guard hold(m_guard);
        if (m_root != root || !IsOurPrivateFolder(m_path)) {
            m_root = root;
            m_path = Find(root);
            if (m_path.empty()) m_path = Make(root);
        }
        return m_path;
    }

private:
    static std::string Prefix() { return FixedFolderName() + "-"; }

    static std::string Find(const std::string& root) {
        std::string first;
        DIR* dir = opendir(root.c_str());
        if (!dir) return {};
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (!name.starts_with(Prefix()) || (!first.empty() && name >= first)) continue;
            if (IsOurPrivateFolder(root + "/" + name)) first = name;
        }
        closedir(dir);
        return first.empty() ? std::string() : root + "/" + first;
    }

    static std::string Make(const std::string& root) {
        std::string pattern = root + "/" + Prefix() + "XXXXXX";
        if (!mkdtemp(pattern.data())) return {};
        // mkdtemp leaves the mode to the umask.
        chmod(pattern.c_str(), 0700);
        return IsOurPrivateFolder(pattern) ? pattern : std::string();
    }

    std::mutex m_guard;
    std::string m_root;
    std::string m_path;
};

}  // namespace

std::wstring FixedPrivateTempDirName() {
    return FromUtf8(TempRoot() + "/" + FixedFolderName() + "/");
}

std::wstring FixedPrivateTempDir() {
    std::string dir = ToUtf8(FixedPrivateTempDirName());
    dir.pop_back();
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (!IsOurPrivateFolder(dir)) return {};
    return FromUtf8(dir + "/");
}

std::wstring PrivateTempDir() {
    std::wstring fixed = FixedPrivateTempDir();
    if (!fixed.empty()) return fixed;
    static FallbackFolder fallback;
    std::string dir = fallback.Get(TempRoot());
    return dir.empty() ? std::wstring() : FromUtf8(dir + "/");
}

std::wstring ProcessTempDir() {
    static ProcessFolder folder;
    std::lock_guard hold(folder.guard);
    if (folder.path.empty()) {
        std::wstring base = PrivateTempDir();
        if (base.empty()) return {};
        RemoveStaleTempDirs();
        std::tie(folder.path, folder.lock) = ProcessFolder::Make(base);
    }
    return FromUtf8(folder.path);
}

void RemoveStaleTempDirs() {
    std::string base = ToUtf8(PrivateTempDir());
    if (base.empty()) return;
    std::vector<std::string> names;
    if (DIR* dir = opendir(base.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string_view(e->d_name).starts_with(kProcessFolderPrefix))
                names.emplace_back(e->d_name);
        closedir(dir);
    }
    for (const std::string& name : names) {
        std::string path = base + name;
        UniqueFd fd = OpenFolder(path);
        // A folder whose lock is held belongs to a running process.
        if (!fd || flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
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

TemporaryFile::TemporaryFile(const std::wstring& prefix, const std::wstring& suffix) {
    const std::wstring folder = ProcessTempDir();
    if (!folder.empty()) m_path = CreateUniqueFile(folder, prefix, suffix);
}

TemporaryFile::~TemporaryFile() {
    if (!m_path.empty()) unlink(ToUtf8(m_path).c_str());
}

}  // namespace win
