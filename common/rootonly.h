// Whether root may run or trust a file: what pkexec runs as root, and the key
// that the root helper checks an update against, must be beyond the reach
// of every other user, or a program of that user's could swap either while
// the password is asked and have its own code run as root. The program and
// its installer helper make the same check; this library needs nothing but
// the C library, so that the helper links nothing more of ours.
#pragma once

#include <string>

// True when path is absolute and no one but root can change what it names:
// the file (or folder) and every folder above it up to / belong to root
// (uid 0) and have no write bit for their group or others. A folder on the
// way that others may write passes only when it is sticky (as /tmp is):
// there no one but root can remove or rename root's entry. The file itself
// never passes with such a bit. Write access that an ACL grants shows in
// the group bits, and fails with them.
//
// Links: a symbolic link on the way (or at the end) is followed only when
// root owns it, and its target is then checked in the same way, component
// by component, from / or from the link's folder; at most 40 links, as the
// kernel allows. Nothing is looked up through a link before the link has
// passed, and ".." goes back to the folder that was checked before.
//
// A path fails when the file or any folder on the way lies on a file system
// that a user may have mounted: FUSE, whose process reports whatever owner
// and modes it likes, or any mount with nosuid, as a user's removable media
// and loop images always are. Everything that cannot be looked at (missing,
// no permission) fails too.
bool OnlyRootMayChange(const std::string& path);

// The project's signing key, "signing-key.pem", beside the installer helper
// at helper: its path when OnlyRootMayChange holds for both the helper and
// the key, else empty. The helper trusts no other key, and the program
// elevates no helper that this refuses.
std::string TrustedKeyBeside(const std::string& helper);
