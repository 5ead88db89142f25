// Whether a downloaded file comes from the project: a detached signature by
// the project's own signing key (see common/detachedsignature.h), checked
// against the public key that ships with the program. Nothing downloaded is
// started without it.
#pragma once

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// True only when publicKeyPem holds a PEM public key and signature is a
// valid SHA-256 signature of file's bytes by that key. Any file that cannot
// be read, a key that does not load and a signature file over 64 KiB give
// false.
bool VerifyFileSignature(const CDuiString& file, const CDuiString& signature, const CDuiString& publicKeyPem);

// The project's public signing key beside the program: "signing-key.pem",
// unless a test has named another one (a key pair of its own making).
CDuiString ProgramSigningKeyPath();
void SetProgramSigningKeyPathForTests(const CDuiString& path);
