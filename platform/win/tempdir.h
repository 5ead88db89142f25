// A temporary folder private to the user: where the Windows program wrote to
// a drive root or a fixed shared name, we write here.
#pragma once

#include <string>

namespace win {

// "$TMPDIR/pictrans-<uid>/" (or under /tmp): where every process of the
// user finds the private temporary folder, by name only.
std::wstring FixedPrivateTempDirName();

// That folder, made with mode 0700 when missing. An existing entry of that
// name that is not a folder of ours with mode 0700 is refused: another user
// may have put it there before us. The result is then empty.
std::wstring FixedPrivateTempDir();

// The private temporary folder: the fixed one, or where that is refused, a
// folder "$TMPDIR/pictrans-<uid>-XXXXXX" of ours with mode 0700 that nobody
// else can foresee or take: the first such by name, made when there is
// none. Its path ending in "/", or empty when neither can be had.
std::wstring PrivateTempDir();

// This process's own work folder in the private temporary folder: made on
// first use, held under a lock while the process lives and removed when it
// ends normally. Its path ending in "/", or empty when it cannot be made.
// Every temporary file and work folder of the program lives here, so that
// what a killed process leaves behind can be told apart from what a running
// one uses.
std::wstring ProcessTempDir();

// Removes the work folders of processes that have ended (nobody holds their
// lock), with everything in them. The first ProcessTempDir call of a
// process does this before it makes its own folder.
void RemoveStaleTempDirs();

// A new, empty file in `folder` whose name is prefix + random + suffix,
// created exclusively (no existing file is ever reused); its full path, or
// empty when none could be made.
std::wstring CreateUniqueFile(const std::wstring& folder, const std::wstring& prefix,
                              const std::wstring& suffix);

// A new, empty folder (mode 0700) in `folder` whose name is prefix + random,
// made exclusively; its full path ending in "/", or empty when none could be
// made.
std::wstring CreateUniqueFolder(const std::wstring& folder, const std::wstring& prefix);

// A new, empty file in the process's work folder (CreateUniqueFile), removed
// when this goes.
class TemporaryFile {
public:
    TemporaryFile(const std::wstring& prefix, const std::wstring& suffix);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // Empty when no file could be made.
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

}  // namespace win
