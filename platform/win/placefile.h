// Putting finished files in place. A file appears under its final name only
// once it is whole, in one rename that replaces whatever entry is there (a
// link included, which is never written through); a process killed while
// writing leaves nothing in the target's folder.
#pragma once

#include <string>
#include <string_view>

#include "win/handles.h"

namespace win {

// A new file for target, written without a name in target's folder (or,
// where the file system has no unnamed files, under a hidden temporary
// name there) until Commit.
class PendingFile {
public:
    explicit PendingFile(std::string target);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Discards the file unless it was committed.
    ~PendingFile();

    // The descriptor to write to; -1 when no file could be made.
    int fd() const { return m_fd.get(); }
    explicit operator bool() const { return static_cast<bool>(m_fd); }
    // Closes the file and gives it the target's name: true when it is there.
    bool Commit();
    // Gives the file `name`, in the target's folder, only where nothing
    // holds that name: false, with errno EEXIST, where something does, also
    // when it appeared a moment ago. The file stays pending: Unname takes the
    // name away again; once named it outlives this object.
    bool LinkAs(const std::string& name);
    bool Unname(const std::string& name);

private:
    // Links the unnamed file as name, which must be free.
    bool LinkUnnamed(const std::string& name);

    std::string m_target;
    std::string m_named;  // the temporary name, when the file has one
    UniqueFd m_fd;
};

// Renames from onto to only where nothing holds to: false, with errno
// EEXIST, where something does. Where the file system cannot say so in the
// rename itself, a link and an unlink do; where it has no links either, a
// look right before the rename does.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Moves the file at name to a hidden name beside it that nothing holds
// (".pictrans-<random>.old"), given in aside: false when it cannot.
bool MoveAside(const std::string& name, std::string& aside);

// Copies what is left to read of in to out: false on a failed read or write.
bool CopyFileData(int in, int out);

// Writes all size bytes to fd, going on after interruptions: false on a
// failed or short write.
bool WriteAll(int fd, const char* data, size_t size);

// The permission bits of a file newly created by this process (0666 less
// the umask).
unsigned NewFileMode();

// Moves the finished file `from` (ours, in a temporary folder) onto target
// with the permissions of a new file: renamed when both lie on one file
// system, else copied through a PendingFile. `from` is gone afterwards when
// this returns true.
bool MoveFileIntoPlace(const std::string& from, const std::string& target);

// Replaces target with a file of the bytes and the permission bits `mode`
// (not reduced by the umask), flushed to disk before it takes the name, so
// that a crash or a full disk leaves the old file or the new one, never a
// part. False on failure, with errno of the step that failed; the old file
// is then untouched.
bool ReplaceFileContents(const std::string& target, std::string_view bytes, unsigned mode);

}  // namespace win
