#include "privatefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "win/handles.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

// The helper links nothing of the platform layer, which has its own.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Every byte of from into to, but no more than maxBytes.
bool CopyBytes(int from, int to, off_t maxBytes) {
    std::vector<char> chunk(kChunk);
    off_t total = 0;
    for (;;) {
        const ssize_t got = read(from, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        total += got;
        if (total > maxBytes || !WriteAll(to, chunk.data(), static_cast<size_t>(got))) return false;
    }
}

}  // namespace

PrivateFolder::PrivateFolder() {
    for (const char* parent : {"/var/tmp", "/tmp"}) {
        std::string name = std::string(parent) + "/pictrans-install-XXXXXX";
        // mkdtemp makes it 0700, owned by this process's user.
        if (mkdtemp(name.data())) {
            m_path = name;
            return;
        }
    }
}

PrivateFolder::~PrivateFolder() {
    if (m_path.empty()) return;
    for (const std::string& copy : m_copies) unlink(copy.c_str());
    // What an installer left in it stays, with the folder.
    rmdir(m_path.c_str());
}

std::string PrivateFolder::CopyIn(const std::string& source, const std::string& name,
                                  off_t maxBytes, mode_t mode) {
    if (m_path.empty() || name.empty() || name.find('/') != std::string::npos) return {};
    // No link is followed, and a pipe neither blocks the open nor is read.
    win::UniqueFd from(open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (from.get() < 0 || fstat(from.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > maxBytes)
        return {};
    const std::string copy = m_path + "/" + name;
    win::UniqueFd to(open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (to.get() < 0) return {};
    m_copies.push_back(copy);
    if (!CopyBytes(from.get(), to.get(), maxBytes) || fchmod(to.get(), mode) != 0 || close(to.release()) != 0)
        return {};
    return copy;
}
