/*
 * Checks the AES-128 block cipher, the Base64 coder and the text functions that join the two.
 * Published vectors fix cipher and coder on their own, so a failure in just the AesText cases
 * points to key completion, padding or the handling of bad input. EncryptToBase64 pads, encrypts
 * and encodes; DecryptFromBase64 goes the other way and gives an empty string for input it
 * refuses. The AES methods change the caller's buffer in place.
 */
#include "keystone/aes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two digits make one byte. A single digit left at the end is dropped, and text that is no number
// makes stoi throw.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

TEST(Aes, Fips197Vectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
    };
    for (const auto& c : cases) {
        std::string key = FromHex(c.key);
        std::string block = FromHex(c.plain);
        AES aes(key.data());
        // The returned pointer is the one passed in. The block now holds the cipher text and
        // serves as the input for the decryption.
        EXPECT_EQ(aes.EncryptBlock(block.data()), block.data());
        EXPECT_EQ(block, FromHex(c.cipher));
        EXPECT_EQ(aes.DecryptBlock(block.data()), block.data());
        EXPECT_EQ(block, FromHex(c.plain));
    }
}

TEST(Aes, BuffersGoBlockByBlock) {
    std::string key = FromHex("000102030405060708090a0b0c0d0e0f");
    AES aes(key.data());
    // Electronic code book: equal blocks give equal cipher blocks.
    std::string two = FromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    // Here the length is given in bytes, and 32 bytes make two blocks.
    aes.Encrypt(two.data(), 32);
    EXPECT_EQ(two, FromHex("69c4e0d86a7b0430d8cdb78070b4c55a69c4e0d86a7b0430d8cdb78070b4c55a"));
    aes.Decrypt(two.data(), 32);
    EXPECT_EQ(two.substr(0, 16), FromHex("00112233445566778899aabbccddeeff"));
    // Length 0: the text and its terminator, in whole blocks.
    char text[32] = "sixteen chars!!";  // 15 and the terminator: one block
    // Built with a length so that the copy holds all 32 bytes; from the pointer alone it would end
    // at the first zero.
    std::string before(text, 32);
    aes.Encrypt(text, 0);
    EXPECT_NE(std::string(text, 16), before.substr(0, 16));
    EXPECT_EQ(std::string(text + 16, 16), before.substr(16));
}

TEST(Base64, Rfc4648Vectors) {
    // The last case contains a zero byte, so it needs an explicit length as well.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Encode(bytes.data(), static_cast<int>(bytes.size())), text);
        char out[16] = {};
        // If the decoder left n at -1, the conversion to size_t would give a huge length and the
        // string constructor would throw, so a missing result cannot pass.
        int n = -1;
        Base64Decode(text, out, &n);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), bytes) << text;
    }
}

TEST(Base64, DecodingStopsAtTheFirstStrangeCharacter) {
    // Whole groups of four before the stop are kept, and a cut group gives one byte less than it
    // has characters. "Zm9vYm" leaves two characters and so one more byte, "Zm9vY" leaves one and
    // gains nothing, and "Zm-9v" stops after two with "f".
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v\nYmFy", "foo"}, {"Zm9vY", "foo"}, {"Zm9vYm", "foob"},
        {"Zm-9v", "f"},        {"=Zm9v", ""},    {"\xE5\x9B\xBEZm9v", ""},
    };
    for (const auto& [text, bytes] : cases) {
        char out[16] = {};
        int n = -1;
        Base64Decode(text, out, &n);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), bytes) << text;
    }
    EXPECT_TRUE(IsBase64Char('+'));
    EXPECT_TRUE(IsBase64Char('z'));
    // The padding sign is not in the alphabet, so it ends the decoding like a strange character;
    // this is why "=Zm9v" gives nothing.
    EXPECT_FALSE(IsBase64Char('='));
    EXPECT_FALSE(IsBase64Char('\xE5'));
}

TEST(AesText, EncryptsAsOpensslDoes) {
    // openssl enc -aes-128-ecb -K <the key completed with zeros> | base64
    EXPECT_EQ(EncryptToBase64("hello", "key"), "XicFC1nIif7p+VMTclm/aw==");
    EXPECT_EQ(EncryptToBase64("", ""), "AUPbY+5msM3/n2mRdoAVHg==");
    EXPECT_EQ(EncryptToBase64("\xE5\x9B\xBE\xE7\x89\x87\xE8\xBD\xAC\xE6\x8D\xA2", "pictrns"),
              "k49yPDfFyBWERoRIqr9i+w==");
    // A text that fills its block gets a whole block of padding: 16 + 16 = 32 bytes, which take 11
    // groups of 4 characters, hence 44.
    EXPECT_EQ(EncryptToBase64(std::string(16, 'x'), "k").size(), 44u);
    // Keys up to 16 bytes are completed with zeros; a longer one is refused, not cut.
    EXPECT_EQ(EncryptToBase64("x", std::string(17, 'k')), "");
}

TEST(AesText, DecryptsAndRefusesWhatIsNotWholeBlocks) {
    EXPECT_EQ(DecryptFromBase64("XicFC1nIif7p+VMTclm/aw==", "key"), "hello");
    std::string chinese = "\xE5\x9B\xBE\xE7\x89\x87";
    EXPECT_EQ(DecryptFromBase64(EncryptToBase64(chinese, "k"), "k"), chinese);
    // The padding of an empty text is as long as what was decoded: kept.
    EXPECT_EQ(DecryptFromBase64(EncryptToBase64("", "k"), "k"), std::string(16, '\x10'));
    // A last byte 0 drops nothing.
    std::string block(16, 'z');
    // EncryptToBase64 would add padding of its own, so a text that ends in a 0 byte has to be
    // encrypted with the block cipher directly.
    block[15] = '\0';
    // The same completion with zeros that the text functions apply to "k"; without it the two keys
    // would differ.
    std::string key(16, '\0');
    key[0] = 'k';
    AES(key.data()).EncryptBlock(block.data());
    EXPECT_EQ(DecryptFromBase64(Base64Encode(block.data(), 16), "k"),
              std::string(15, 'z') + std::string(1, '\0'));

    EXPECT_EQ(DecryptFromBase64("XicFC1nIif7p+VMTclm/aw==", std::string(17, 'k')), "");
    EXPECT_EQ(DecryptFromBase64("XicFC1nIif7p+VMTclm/aw=", "key"), "");
    // "Zm9v" decodes to three bytes, which is no whole block; the two inputs after it decode to
    // nothing.
    EXPECT_EQ(DecryptFromBase64("Zm9v", "key"), "");
    EXPECT_EQ(DecryptFromBase64("", "key"), "");
    EXPECT_EQ(DecryptFromBase64("!!!!", "key"), "");
}

}  // namespace
