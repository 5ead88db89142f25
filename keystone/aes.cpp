/*
 * Encrypts and decrypts text with AES-128 block by block through OpenSSL and carries the result as
 * Base64. The text functions complete the key to 16 bytes, build an AES object for the one call
 * and work in place on their own copy of the data. Both directions end in RunBlock, which reports
 * failure as null, and the callers turn that into an empty result.
 */
#include "keystone/aes.h"

#include <openssl/evp.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kBlock = 16;
// A character's position is its 6-bit value ("A" 0, "a" 26, "0" 52); encoding and decoding both
// rely on this order.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// Null when any step fails; RunBlock then refuses every block. Padding is off so that each 16-byte
// update gives its 16 bytes at once, where deciphering with padding would hold the last block
// back.
ContextPtr MakeContext(const unsigned char* key, int encrypt) {
    ContextPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return nullptr;
    return ctx;
}

char* RunBlock(EVP_CIPHER_CTX* ctx, char* block) {
    if (!ctx || !block) return nullptr;
    // A separate buffer keeps the caller's block unchanged when the update fails.
    unsigned char out[kBlock * 2];
    int outLength = 0;
    if (EVP_CipherUpdate(ctx, out, &outLength, reinterpret_cast<unsigned char*>(block), kBlock) !=
            1 ||
        outLength != kBlock)
        return nullptr;
    std::memcpy(block, out, kBlock);
    return block;
}

// The key in 16 bytes, completed with zeros; false when it is longer.
bool FullKey(const std::string& key, char (&full)[kBlock]) {
    if (key.size() > kBlock) return false;
    std::memset(full, 0, kBlock);
    std::memcpy(full, key.data(), key.size());
    return true;
}

int AlphabetIndex(char c) {
    const char* at = std::strchr(kAlphabet, c);
    // strchr also finds the terminator, so a zero character has to be ruled out by itself.
    return c && at ? static_cast<int>(at - kAlphabet) : -1;
}

}  // namespace

struct AES::Contexts {
    ContextPtr encrypt;
    ContextPtr decrypt;
};

AES::AES(const char* key) : m_contexts(std::make_unique<Contexts>()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(key);
    m_contexts->encrypt = MakeContext(bytes, 1);
    m_contexts->decrypt = MakeContext(bytes, 0);
}

// Defined here because the unique_ptr can only delete Contexts where that type is complete.
AES::~AES() = default;

char* AES::EncryptBlock(char* block) { return RunBlock(m_contexts->encrypt.get(), block); }

char* AES::DecryptBlock(char* block) { return RunBlock(m_contexts->decrypt.get(), block); }

// For length 20 the blocks at 0 and 16 are encrypted, which touches 32 bytes. When a block fails,
// those before it stay encrypted.
char* AES::Encrypt(char* data, int length) {
    if (!data) return nullptr;
    if (length == 0) length = static_cast<int>(std::strlen(data)) + 1;
    for (int at = 0; at < length; at += kBlock)
        if (!EncryptBlock(data + at)) return nullptr;
    return data;
}

// Unlike Encrypt, a length of 0 deciphers nothing and returns the data: ciphertext may hold zero
// bytes, so strlen could not measure it.
char* AES::Decrypt(char* data, int length) {
    if (!data) return nullptr;
    for (int at = 0; at < length; at += kBlock)
        if (!DecryptBlock(data + at)) return nullptr;
    return data;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

std::string Base64Encode(const char* bytes, int length) {
    std::string out;
    if (!bytes || length <= 0) return out;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    for (int i = 0; i < length; i += 3) {
        int left = length - i;
        // Three bytes form 24 bits, cut into four 6-bit indexes. "Ma" gives 0x4D6100, the indexes
        // 19, 22 and 4, and so "TWE=".
        unsigned group = b[i] << 16;
        if (left > 1) group |= b[i + 1] << 8;
        if (left > 2) group |= b[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

void Base64Decode(const std::string& text, char* output, int* outputLength) {
    int written = 0;
    int values[4];
    int count = 0;
    for (char c : text) {
        if (c == '=' || !IsBase64Char(c)) break;
        values[count++] = AlphabetIndex(c);
        if (count < 4) continue;
        output[written++] = static_cast<char>((values[0] << 2) | (values[1] >> 4));
        output[written++] = static_cast<char>(((values[1] & 15) << 4) | (values[2] >> 2));
        output[written++] = static_cast<char>(((values[2] & 3) << 6) | values[3]);
        count = 0;
    }
    // An unfinished group: "TWE=" stops at "=" with 19, 22 and 4, which give the bytes 77 and 97,
    // "Ma".
    if (count >= 2) output[written++] = static_cast<char>((values[0] << 2) | (values[1] >> 4));
    if (count == 3)
        output[written++] = static_cast<char>(((values[1] & 15) << 4) | (values[2] >> 2));
    if (outputLength) *outputLength = written;
}

std::string EncryptToBase64(std::string text, std::string key) {
    char fullKey[kBlock];
    if (!FullKey(key, fullKey)) return {};
    // From 1 to 16, never 0: 5 bytes get 11 bytes of value 11, and 16 bytes get a whole block
    // more.
    size_t pad = kBlock - text.size() % kBlock;
    text.append(pad, static_cast<char>(pad));
    AES aes(fullKey);
    if (!aes.Encrypt(text.data(), static_cast<int>(text.size()))) return {};
    return Base64Encode(text.data(), static_cast<int>(text.size()));
}

std::string DecryptFromBase64(std::string text, std::string key) {
    char fullKey[kBlock];
    if (!FullKey(key, fullKey) || text.size() % 4 != 0) return {};
    std::vector<char> bytes(text.size() + 1);
    int n = 0;
    Base64Decode(text, bytes.data(), &n);
    // Only whole blocks can be deciphered.
    if (n == 0 || n % kBlock != 0) return {};
    AES aes(fullKey);
    if (!aes.Decrypt(bytes.data(), n)) return {};
    auto last = static_cast<unsigned char>(bytes[static_cast<size_t>(n) - 1]);
    // With 16 bytes deciphered and a last byte of 11, 5 bytes of text remain. A value above 16
    // cannot be padding, and nothing is cut.
    if (last <= kBlock && static_cast<int>(last) < n) n -= last;
    return std::string(bytes.data(), static_cast<size_t>(n));
}
