/*
 * Unpacks a zip archive entry by entry, working from open folder descriptors instead of full path
 * strings. Each entry's name is checked and split, its declared size is counted against the caps,
 * its folders are opened one level at a time, and its data goes to a temporary file that is
 * renamed at the end. An entry that fails on the way is dropped and the loop goes on with the
 * next.
 */
#include "common/unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <memory>
#include <string>
#include <vector>

#include "win/handles.h"
#include "win/text.h"

namespace {

constexpr zip_int64_t kMaxEntries = 10000;
constexpr zip_uint64_t kMaxEntryBytes = 512ull << 20;
constexpr zip_uint64_t kMaxTotalBytes = 2ull << 30;

struct ZipDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The name's folders and file, or nothing when the name could reach outside
// the destination.
bool SplitSafeName(const std::string& name, std::vector<std::string>& parts) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") return false;
        // "a//./b.txt" yields "a" and "b.txt"; a name such as "./" leaves nothing and is refused.
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return !parts.empty();
}

bool IsLink(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) return false;
    // The upper 16 bits of the attributes hold the Unix file mode, but only when the entry was
    // made on a Unix system.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Opens (making it when missing) each folder below root; a link or a file in
// the way refuses the entry.
win::UniqueFd OpenFolders(int root, const std::vector<std::string>& folders) {
    // A duplicate, so that closing dir leaves the caller's root open.
    win::UniqueFd dir(fcntl(root, F_DUPFD_CLOEXEC, 3));
    for (const auto& name : folders) {
        // Failure is ignored because the folder may exist already; the openat below decides.
        // O_NOFOLLOW covers just the last part of a path, hence one call per folder.
        mkdirat(dir.get(), name.c_str(), 0755);
        win::UniqueFd next(
            openat(dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) return {};
        dir = std::move(next);
    }
    return dir;
}

bool CopyEntry(zip_t* zip, zip_uint64_t index, zip_uint64_t size, int out) {
    std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(zip, index, 0));
    if (!in) return false;
    char buf[64 << 10];
    zip_uint64_t total = 0;
    for (;;) {
        zip_int64_t got = zip_fread(in.get(), buf, sizeof buf);
        if (got < 0) return false;
        if (got == 0) return total == size;
        total += static_cast<zip_uint64_t>(got);
        // Checked before the write, so no more than the declared size, which the caps were
        // measured against, reaches the disk.
        if (total > size) return false;
        if (write(out, buf, static_cast<size_t>(got)) != got) return false;
    }
}

// Writes the entry under a temporary name and renames it into place. The
// temporary name is short, whatever the entry's: a name of 250 bytes is
// legal, one of 260 is not.
void ExtractFile(zip_t* zip, zip_uint64_t index, zip_uint64_t size, int dir,
                 const std::string& leaf) {
    std::string part;
    win::UniqueFd out;
    for (int n = 0; !out && n < 100; ++n) {
        std::string candidate = ".unzip-" + std::to_string(n);
        out.reset(openat(dir, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (out) part = candidate;
    }
    if (!out) return;
    bool ok = CopyEntry(zip, index, size, out.get());
    out.reset();
    // renameat replaces an existing file or link of that name in one step; when it fails, as over
    // a folder, the temporary file is removed.
    if (!ok || renameat(dir, part.c_str(), dir, leaf.c_str()) != 0) unlinkat(dir, part.c_str(), 0);
}

}  // namespace

void UnzipFile(const CDuiString& zipPath, const CDuiString& folder) {
    int error = 0;
    std::unique_ptr<zip_t, ZipDiscard> zip(
        zip_open(win::ToUtf8(zipPath.str()).c_str(), ZIP_RDONLY, &error));
    win::UniqueFd root(open(win::ToUtf8(folder.str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!zip || !root) return;
    zip_int64_t count = std::min(zip_get_num_entries(zip.get(), 0), kMaxEntries);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        std::vector<std::string> parts;
        if (zip_stat_index(zip.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE) || !SplitSafeName(st.name, parts) ||
            IsLink(zip.get(), index))
            continue;
        bool isFolder = std::string(st.name).back() == '/';
        // The first test keeps the sum from overflowing. A skipped entry is not added: with 1900
        // MiB counted, one of 400 MiB is passed over and a following one of 100 MiB still fits in
        // 2048.
        if (st.size > kMaxEntryBytes || total + st.size > kMaxTotalBytes) continue;
        total += st.size;
        std::string leaf = isFolder ? std::string() : parts.back();
        // A folder entry keeps all its parts, so OpenFolders creates the folder itself.
        if (!isFolder) parts.pop_back();
        win::UniqueFd dir = OpenFolders(root.get(), parts);
        if (dir && !isFolder) ExtractFile(zip.get(), index, st.size, dir.get(), leaf);
    }
}
