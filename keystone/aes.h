// AES-128 in electronic-code-book blocks, Base64, and the two text
// functions built on them. Internal to the library; the key is always the
// caller's.
#pragma once

#include <memory>
#include <string>

class AES {
public:
    // The 16 key bytes.
    explicit AES(const char* key);
    AES(const AES&) = delete;
    AES& operator=(const AES&) = delete;
    virtual ~AES();

    // Each block operation works in place on one 16-byte block and returns
    // its pointer; null when the cipher failed, the block then unchanged.
    char* EncryptBlock(char* block);
    char* DecryptBlock(char* block);
    // Every 16-byte block that starts below `length`, each alone; a last
    // block that reaches past `length` is taken whole, so the buffer must
    // extend to the next multiple of 16. A length of 0 stands for the text's
    // length and its terminator. Null when a block failed.
    char* Encrypt(char* data, int length);
    char* Decrypt(char* data, int length);

private:
    struct Contexts;
    std::unique_ptr<Contexts> m_contexts;
};

// RFC 4648 with "=" padding.
std::string Base64Encode(const char* bytes, int length);
// Decodes up to the first "=" or character outside the alphabet; a last
// group of 2 or 3 characters gives 1 or 2 bytes, a single one none. The
// output holds at least text.size() * 3 / 4 bytes.
void Base64Decode(const std::string& text, char* output, int* outputLength);
// An ASCII letter or digit, "+" or "/".
bool IsBase64Char(char c);

// The text padded as in PKCS #7, encrypted with the key (at most 16 bytes,
// completed with zeros) and Base64-encoded; empty on failure.
std::string EncryptToBase64(std::string text, std::string key);
// The reverse; only the last byte is checked as padding, so a wrong key
// gives garbage rather than an error. Empty for a key over 16 bytes, a text
// whose length is not a multiple of 4, or one that does not decode to whole
// blocks.
std::string DecryptFromBase64(std::string text, std::string key);
