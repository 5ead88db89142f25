/*
 * Checks that a file's signature is accepted only with the matching key and unchanged bytes. One
 * test makes two signing keys, writes a file with good and bad signatures and key files, and runs
 * the verifier over the combinations. The other looks at the public key that lies beside the
 * program.
 */
#include "common/filesignature.h"

#include <gtest/gtest.h>

#include "support/scratchdir.h"
#include "support/signingkey.h"
#include "win/text.h"

namespace {

CDuiString W(const std::string& path) { return CDuiString(win::FromUtf8(path)); }

}  // namespace

TEST(FileSignature, OnlyTheKeysOwnSignatureOfTheseBytesPasses) {
    ScratchDir dir;
    TestSigningKey ours, theirs;
    ASSERT_TRUE(ours.WritePublicKey(dir.file("ours.pem")));
    const std::string installer(200000, 'i');
    ASSERT_TRUE(WriteFile(dir.file("setup.deb"), installer));
    ASSERT_TRUE(WriteFile(dir.file("good.sig"), ours.Sign(installer)));
    ASSERT_TRUE(WriteFile(dir.file("other key.sig"), theirs.Sign(installer)));
    // Made with the right key but over one byte more than the file holds.
    ASSERT_TRUE(WriteFile(dir.file("other bytes.sig"), ours.Sign(installer + "x")));
    ASSERT_TRUE(WriteFile(dir.file("garbage.sig"), "not a signature"));
    ASSERT_TRUE(WriteFile(dir.file("empty.sig"), ""));
    ASSERT_TRUE(WriteFile(dir.file("huge.sig"), std::string(70000, 's')));
    // The frame lines are those of a public key, but the body does not hold one.
    ASSERT_TRUE(WriteFile(dir.file("not a key.pem"), "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));

    const CDuiString file = W(dir.file("setup.deb")), key = W(dir.file("ours.pem"));
    // This passing call gives the refusals below their meaning: each row changes just one of its
    // three inputs.
    EXPECT_TRUE(VerifyFileSignature(file, W(dir.file("good.sig")), key));
    // The names are relative to the scratch folder; what is printed when a row fails.
    struct Case {
        const char* what;
        std::string file, signature, key;
    };
    const Case refused[] = {
        {"a signer that merely exists", "setup.deb", "other key.sig", "ours.pem"},
        {"changed bytes", "setup.deb", "other bytes.sig", "ours.pem"},
        {"garbage", "setup.deb", "garbage.sig", "ours.pem"},
        {"an empty signature", "setup.deb", "empty.sig", "ours.pem"},
        {"an oversized signature", "setup.deb", "huge.sig", "ours.pem"},
        {"no signature", "setup.deb", "missing.sig", "ours.pem"},
        {"a broken key", "setup.deb", "good.sig", "not a key.pem"},
        {"no key", "setup.deb", "good.sig", "missing.pem"},
        {"no file", "missing.deb", "good.sig", "ours.pem"},
        {"a folder", "", "good.sig", "ours.pem"},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(VerifyFileSignature(W(dir.file(c.file)), W(dir.file(c.signature)), W(dir.file(c.key))))
            << c.what;
}

TEST(FileSignature, TheProgramsKeyLiesBesideIt) {
    EXPECT_TRUE(ProgramSigningKeyPath().str().ends_with(L"/signing-key.pem"));
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(ReadFile(win::ToUtf8(ProgramSigningKeyPath().str())).rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
}
