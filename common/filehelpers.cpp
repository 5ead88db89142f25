/*
 * Answers questions about paths and reads whole text files through the POSIX and C library calls,
 * with wide paths turned into UTF-8 first. Two notions of existence live side by side:
 * OpenReadWrite demands both read and write access and backs FileExists and ReadUtf8File, while
 * the fopen-based functions ask only for reading. The size functions meet in SizeOfNarrowPath and
 * differ in how they prepare the path. A failed OpenReadWrite leaves its reason in the last error,
 * which ReadUtf8File returns.
 */
#include "common/filehelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "win/errors.h"
#include "win/handles.h"
#include "win/module.h"
#include "win/text.h"

namespace {

constexpr int kModuleNameLimit = 500;
constexpr size_t kNarrowPathBuffer = 500;
constexpr off_t kMaxUtf8FileBytes = 64 << 20;

// Windows opens files for writing only when they lack the read-only
// attribute, even for administrators; a file without write bits is that.
bool HasWriteBit(const struct stat& st) {
    // Entries other than regular files pass here; a folder has already been refused by open, which
    // does not give O_RDWR on one.
    return !S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Opens for reading and writing as CreateFileW(GENERIC_READ|GENERIC_WRITE,
// OPEN_EXISTING) would; sets the last error on failure.
int OpenReadWrite(const CDuiString& path) {
    std::string narrow = win::ToUtf8(path.str());
    // O_NONBLOCK keeps the open from waiting on a device, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    int fd = open(narrow.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        win::SetLastError(win::ErrorFromErrno(errno));
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !HasWriteBit(st)) {
        close(fd);
        win::SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    return fd;
}

int SizeOfOpenFile(FILE* f) {
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(f);
    // Where long has 64 bits, a file of 3 GiB (3221225472 bytes) is above INT_MAX (2147483647) and
    // gives -1 instead of a wrapped number.
    if (size < 0 || size > INT_MAX) return -1;
    return static_cast<int>(size);
}

int SizeOfNarrowPath(const char* path) {
    win::UniqueFile f(std::fopen(path, "rb"));
    return f ? SizeOfOpenFile(f.get()) : 0;
}

}  // namespace

CDuiString GetExeDir() {
    std::wstring module = win::GetModuleFileName();
    if (module.size() > kModuleNameLimit - 1) module.resize(kModuleNameLimit - 1);
    size_t slash = module.rfind(L'/');
    if (slash == std::wstring::npos) return CDuiString(module + L'/');
    return CDuiString(module.substr(0, slash + 1));
}

bool FileExists(const CDuiString& path) {
    win::UniqueFd fd(OpenReadWrite(path));
    return fd.get() >= 0;
}

bool FileExistsUtf8(const CDuiString& path) {
    std::string narrow = win::ToUtf8(path.str());
    if (narrow.size() > MAX_PATH - 1) narrow.resize(MAX_PATH - 1);
    win::UniqueFile f(std::fopen(narrow.c_str(), "rb"));
    return f != nullptr;
}

bool NameTaken(const CDuiString& path) {
    struct stat st {};
    // lstat also succeeds on a link whose target is gone, which stat would report as missing.
    return lstat(win::ToUtf8(path.str()).c_str(), &st) == 0;
}

bool IsDirectory(const CDuiString& path) {
    struct stat st {};
    return !path.IsEmpty() && stat(win::ToUtf8(path.str()).c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

bool DeleteFolder(const CDuiString& path) {
    if (!IsDirectory(path)) return false;
    // Trailing slashes must go, since "link/" names the folder behind a link and "link" the link
    // itself. A lone "/" is kept.
    std::string narrow = win::ToUtf8(path.str());
    while (narrow.size() > 1 && narrow.back() == '/') narrow.pop_back();
    std::error_code ec;
    std::filesystem::remove_all(narrow, ec);
    return !ec;
}

int GetFileBytes(const CDuiString& path) {
    std::string narrow = win::ToUtf8(path.str());
    if (narrow.size() > kNarrowPathBuffer - 1) narrow.resize(kNarrowPathBuffer - 1);
    return SizeOfNarrowPath(narrow.c_str());
}

int GetFileLength(const char* path) { return path ? SizeOfNarrowPath(path) : 0; }

int GetFileLengthW(const CDuiString& path) {
    return SizeOfNarrowPath(win::ToUtf8(path.str()).c_str());
}

DWORD ReadUtf8File(const CDuiString& path, CDuiString& text) {
    text.Empty();
    win::UniqueFd fd(OpenReadWrite(path));
    if (fd.get() < 0) return win::GetLastError();
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return win::ErrorFromErrno(errno);
    if (st.st_size == 0) return 5;
    if (st.st_size > kMaxUtf8FileBytes) return ERROR_NOT_ENOUGH_MEMORY;
    std::string data(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // read may deliver less than asked, so the loop goes on from got. An end of file before the
    // measured size, as when the file shrinks meanwhile, counts as a failed read.
    while (got < data.size()) {
        ssize_t n = read(fd.get(), data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 9;
        got += static_cast<size_t>(n);
    }
    // Decoding waits for the complete data, so text stays empty after a failure.
    text = win::FromUtf8(data);
    return 0;
}
