/*
 * Checks a file against a signature stored in a separate file, with SHA-256 and a public key in
 * PEM form. The key and the signature are read first, then the data is hashed in chunks, so a
 * large file needs no more memory. A missing file, an unreadable key and a wrong signature all
 * give the same false.
 */
#include "common/detachedsignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr size_t kChunk = 64 * 1024;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

FilePtr Open(const std::string& path) { return FilePtr(std::fopen(path.c_str(), "rb")); }

std::unique_ptr<EVP_PKEY, KeyFree> ReadPublicKey(const std::string& path) {
    FilePtr file = Open(path);
    if (!file) return nullptr;
    return std::unique_ptr<EVP_PKEY, KeyFree>(PEM_read_PUBKEY(file.get(), nullptr, nullptr, nullptr));
}

bool ReadSignature(const std::string& path, std::vector<unsigned char>& bytes) {
    FilePtr file = Open(path);
    if (!file) return false;
    // One byte over the limit is asked for, so that a file that is too long fills it and is
    // refused instead of being cut to fit.
    bytes.resize(kMaxSignatureBytes + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (got == 0 || got > static_cast<size_t>(kMaxSignatureBytes) || std::ferror(file.get())) return false;
    bytes.resize(got);
    return true;
}

}  // namespace

bool VerifyDetachedSignature(const std::string& file, const std::string& signature,
                             const std::string& publicKeyPem) {
    auto key = ReadPublicKey(publicKeyPem);
    std::vector<unsigned char> sig;
    if (!key || !ReadSignature(signature, sig)) return false;
    FilePtr data = Open(file);
    if (!data) return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) return false;
    std::vector<unsigned char> chunk(kChunk);
    size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), data.get())) > 0)
        if (EVP_DigestVerifyUpdate(ctx.get(), chunk.data(), got) != 1) return false;
    // fread returns 0 at the end and on an error alike; without this check a partly read file
    // would reach the final step.
    if (std::ferror(data.get())) return false;
    // A mismatch gives 0 and other failures may be negative, so the result is compared with 1.
    return EVP_DigestVerifyFinal(ctx.get(), sig.data(), sig.size()) == 1;
}
