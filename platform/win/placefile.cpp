/*
 * Builds a file beside its target and renames it over the target, so a reader of that name meets
 * the old contents or the finished new ones. The PendingFile constructor settles which of two ways
 * is used, and an empty m_named afterwards stands for the unnamed one; Commit, LinkAs and Unname
 * branch on it. The order is construct, test, write through fd(), then Commit, which gives up the
 * descriptor, so later calls on the object return false. ReplaceFileContents and MoveFileIntoPlace
 * follow that order themselves.
 */
#include "win/placefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "win/tempdir.h"
#include "win/text.h"

namespace win {

namespace {

constexpr size_t kCopyChunk = 256 << 10;

// Keeps the slash, so that a name can be appended as it is: "/a/b" gives "/a/" and "b" gives "./".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace

bool CopyFileData(int in, int out) {
    std::string buffer(kCopyChunk, '\0');
    for (;;) {
        ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) return false;
    }
}

namespace {

// A hidden name in folder that nothing is likely to hold, for a file of
// ours between two renames.
std::string LinkName(const std::string& folder, const char* suffix = ".part") {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return folder + ".pictrans-" + std::to_string(rng()) + suffix;
}

}  // namespace

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

unsigned NewFileMode() {
    static const mode_t mode = [] {
        // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0644; a later change of the umask is not seen.
        mode_t mask = umask(022);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

PendingFile::PendingFile(std::string target) : m_target(std::move(target)) {
    if (m_target.empty() || m_target.back() == '/') return;
    const std::string folder = FolderOf(m_target);
    // Opened without O_EXCL, which would forbid linkat to name the file later.
    m_fd.reset(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (m_fd) return;
    // File systems without unnamed files: a hidden name, which a kill can
    // leave behind.
    m_named = ToUtf8(CreateUniqueFile(FromUtf8(folder), L".pictrans-", L".part"));
    if (m_named.empty()) return;
    m_fd.reset(open(m_named.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    // On failure m_named stays set, so the destructor still removes the file.
    if (!m_fd || fchmod(m_fd.get(), NewFileMode()) != 0) m_fd.reset();
}

PendingFile::~PendingFile() {
    if (!m_named.empty()) unlink(m_named.c_str());
}

bool PendingFile::LinkUnnamed(const std::string& name) {
    std::string self = "/proc/self/fd/" + std::to_string(m_fd.get());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    // Without /proc, where the caller may link by descriptor; a name that
    // is taken stays the answer.
    if (errno == EEXIST) return false;
    return linkat(m_fd.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool PendingFile::Commit() {
    if (!m_fd) return false;
    if (m_named.empty()) {
        // An unnamed file gets a name only now, and at once the target's.
        std::string name = LinkName(FolderOf(m_target));
        if (!LinkUnnamed(name)) return false;
        // Set before the steps that can still fail, so that the destructor removes the hidden name
        // if they do.
        m_named = name;
    }
    // Closed before the rename, because some file systems report a failed write only at close.
    bool closed = close(m_fd.release()) == 0;
    if (!closed || std::rename(m_named.c_str(), m_target.c_str()) != 0) return false;
    m_named.clear();
    return true;
}

bool PendingFile::LinkAs(const std::string& name) {
    if (!m_fd) return false;
    // A link never replaces what holds its name.
    if (m_named.empty()) return LinkUnnamed(name);
    return RenameNoReplace(m_named, name);
}

bool PendingFile::Unname(const std::string& name) {
    if (!m_fd) return false;
    // The open descriptor keeps the contents after the name is gone.
    if (m_named.empty()) return unlink(name.c_str()) == 0;
    return std::rename(name.c_str(), m_named.c_str()) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only a file system that cannot do it in one step goes on; EEXIST and
    // every other failure are the answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return false;
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) {
        // lstat succeeded and left the older errno, but MoveAside tells a taken name by EEXIST.
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool MoveAside(const std::string& name, std::string& aside) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        aside = LinkName(FolderOf(name), ".old");
        if (RenameNoReplace(name, aside)) return true;
        if (errno != EEXIST) break;
    }
    aside.clear();
    return false;
}

bool ReplaceFileContents(const std::string& target, std::string_view bytes, unsigned mode) {
    PendingFile file(target);
    // The mode is set before the first byte and the flush comes before the rename; a failed step
    // ends the chain and the destructor discards the file.
    return file && fchmod(file.fd(), mode) == 0 &&
           WriteAll(file.fd(), bytes.data(), bytes.size()) && fsync(file.fd()) == 0 &&
           file.Commit();
}

bool MoveFileIntoPlace(const std::string& from, const std::string& target) {
    if (chmod(from.c_str(), NewFileMode()) != 0) return false;
    if (std::rename(from.c_str(), target.c_str()) == 0) return true;
    // Copying is the answer to a target on another file system only; from is removed once Commit
    // has succeeded.
    if (errno != EXDEV) return false;
    UniqueFd in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    PendingFile out(target);
    if (!in || !out || !CopyFileData(in.get(), out.fd()) || !out.Commit()) return false;
    unlink(from.c_str());
    return true;
}

}  // namespace win
