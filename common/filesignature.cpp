/*
 * Passes wide-string arguments to the shared signature check as UTF-8, and picks the key path from
 * one process-wide override or the default beside the program.
 */
#include "common/filesignature.h"

#include "common/detachedsignature.h"
#include "common/filehelpers.h"
#include "win/text.h"

bool VerifyFileSignature(const CDuiString& file, const CDuiString& signature, const CDuiString& publicKeyPem) {
    return VerifyDetachedSignature(win::ToUtf8(file.str()), win::ToUtf8(signature.str()),
                                   win::ToUtf8(publicKeyPem.str()));
}

namespace {
CDuiString& KeyPathOfTests() {
    static CDuiString path;
    return path;
}
}  // namespace

CDuiString ProgramSigningKeyPath() {
    // Setting an empty path brings the default back.
    return KeyPathOfTests().IsEmpty() ? GetExeDir() + L"signing-key.pem" : KeyPathOfTests();
}

void SetProgramSigningKeyPathForTests(const CDuiString& path) { KeyPathOfTests() = path; }
