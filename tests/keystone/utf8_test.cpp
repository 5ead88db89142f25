/*
 * Converts texts between UTF-8 bytes, wide text and the ANSI form, and compares the results with
 * literals, so the expected encodings do not depend on the converters being tested. In these cases
 * the ANSI calls give the same text as the UTF-8 ones. The first test checks valid text in both
 * directions, the second surrogates and invalid bytes, the third lengths and assignment.
 */
#include "keystone/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, ConvertsBetweenUtf8AndWideText) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"", L""},
        {"\xE4\xB8\xAD\xE6\x96\x87", L"\u4E2D\u6587"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},  // one character outside the BMP
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    // The last case holds a zero byte inside three characters: a conversion that stopped at a
    // terminator would give "a" alone.
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::Utf16ToUtf8(c.wide), c.utf8);
        EXPECT_EQ(Utf8::Utf8ToUtf16(Utf8(c.utf8, true)), c.wide);
        EXPECT_EQ(Utf8::AnsiToUtf16(c.utf8), c.wide);
        EXPECT_EQ(Utf8::Utf16ToAnsi(c.wide), c.utf8);
        EXPECT_EQ(Utf8(c.wide), c.utf8);
    }
}

TEST(Utf8, SurrogatesAndInvalidBytes) {
    // A pair that wide text holds as UTF-16 joins into its character; a lone
    // surrogate becomes U+FFFD.
    std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    EXPECT_EQ(Utf8::Utf16ToUtf8(pair), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8::Utf16ToUtf8(std::wstring(1, static_cast<wchar_t>(0xDC80))), "\xEF\xBF\xBD");

    Utf8 kept(std::string("a\xFF"), true);
    EXPECT_EQ(kept, "a\xFF");
    EXPECT_EQ(kept.ToUtf16String(), L"a\uFFFD");
    EXPECT_EQ(kept.ToAnsiString(), "a\xEF\xBF\xBD");
    // The ANSI constructor converts, so invalid bytes become U+FFFD.
    EXPECT_EQ(Utf8(std::string("a\xFF")), "a\xEF\xBF\xBD");
}

TEST(Utf8, ConstructorsAndAssignment) {
    EXPECT_EQ(Utf8("abcdef", 3), "abc");
    // A null pointer or a negative length gives an empty text.
    EXPECT_EQ(Utf8(nullptr, 3), "");
    EXPECT_EQ(Utf8("abc", -1), "");
    Utf8 text;
    text = std::wstring(L"\u56FE");
    EXPECT_EQ(text, "\xE5\x9B\xBE");
    text = std::string("x");
    EXPECT_EQ(text, "x");
    Utf8 copy(text);
    copy = Utf8(std::string("y"), true);
    EXPECT_EQ(copy, "y");
}

}  // namespace
