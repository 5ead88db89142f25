/*
 * Makes an EC P-256 key in the constructor and holds it until the destructor; writing the public
 * half and signing both use it, so a signature matches the key file of the same object.
 */
#include "support/signingkey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <vector>

TestSigningKey::TestSigningKey() : m_key(EVP_EC_gen("P-256")) {}

TestSigningKey::~TestSigningKey() { EVP_PKEY_free(m_key); }

bool TestSigningKey::WritePublicKey(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = m_key && PEM_write_PUBKEY(file, m_key) == 1;
    // fclose runs first, so the file is closed even after a failed write, and its result counts
    // because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

std::string TestSigningKey::Sign(const std::string& bytes) const {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t size = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, m_key) != 1 ||
        EVP_DigestSignUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestSignFinal(ctx.get(), nullptr, &size) != 1)
        return {};
    // The call without a buffer gave only the largest possible size; the second call sets the true
    // one, often shorter for ECDSA.
    std::vector<unsigned char> signature(size);
    if (EVP_DigestSignFinal(ctx.get(), signature.data(), &size) != 1) return {};
    return std::string(reinterpret_cast<const char*>(signature.data()), size);
}
