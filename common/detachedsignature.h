// The check of a detached signature by the project's own signing key, on
// narrow paths and nothing but OpenSSL, so that the program and its
// installer helper (which runs as root and links nothing of the program's)
// share one check. A signature is the raw output of
//
//   openssl dgst -sha256 -sign private-key.pem -out FILE.sig FILE
//
// for an EC or RSA key.
#pragma once

#include <string>

// The most bytes a signature file may have.
constexpr long kMaxSignatureBytes = 64 * 1024;

// True only when publicKeyPem holds a PEM public key and signature is a
// valid SHA-256 signature of file's bytes by that key. Any file that cannot
// be read, a key that does not load and a signature file over
// kMaxSignatureBytes give false.
bool VerifyDetachedSignature(const std::string& file, const std::string& signature,
                             const std::string& publicKeyPem);
