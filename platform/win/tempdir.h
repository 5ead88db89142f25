// A temporary folder private to the user: where the Windows program wrote to
// a drive root or a fixed shared name, we write here.
#pragma once

#include <string>

namespace win {

// "$TMPDIR/pictrans-<uid>/" (or under /tmp), made with mode 0700 when
// missing. An existing entry of that name that is not a folder of ours with
// mode 0700 is refused: the result is then empty.
std::wstring PrivateTempDir();

// A new, empty file in `folder` whose name is prefix + random + suffix,
// created exclusively (no existing file is ever reused); its full path, or
// empty when none could be made.
std::wstring CreateUniqueFile(const std::wstring& folder, const std::wstring& prefix,
                              const std::wstring& suffix);

// A new, empty folder (mode 0700) in `folder` whose name is prefix + random,
// made exclusively; its full path ending in "/", or empty when none could be
// made.
std::wstring CreateUniqueFolder(const std::wstring& folder, const std::wstring& prefix);

}  // namespace win
