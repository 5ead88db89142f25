// Where a test run as root can lay out files that root alone may change: the
// tests of the check that decides this (OnlyRootMayChange) and of what
// relies on it need such a folder to see it pass. Whether there is one is
// judged here by the test's own look at the folders, never by the check
// under test, so that a broken check fails its tests instead of skipping
// them.
#pragma once

#include <string>

// The first of $TMPDIR, /tmp and /var/tmp that is reached from / through
// folders alone, none of them a link, each root's and closed to writing by
// its group and others unless sticky (as /tmp is: root's entries there are
// root's to change), on file systems that no user may have mounted (not
// FUSE, not nosuid): a machine's /tmp may be a nosuid tmpfs. Empty when
// there is none.
std::string FolderOfRootsAlone();
