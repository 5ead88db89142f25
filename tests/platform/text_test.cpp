#include "win/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, RoundTripsUnicode) {
    std::wstring wide = L"a 图片 \"q\" \U0001F600";
    EXPECT_EQ(win::FromUtf8(win::ToUtf8(wide)), wide);
    EXPECT_EQ(win::ToUtf8(L"图"), "\xE5\x9B\xBE");
    // A surrogate that is not an escaped byte has no UTF-8 form.
    EXPECT_EQ(win::ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(win::ToUtf8(std::wstring(1, static_cast<wchar_t>(0xDC7F))), "\xEF\xBF\xBD");
}

// File names are bytes: a name that is not UTF-8 must come back as the very
// same bytes, or the program opens (or overwrites) a different file.
TEST(Text, NamesThatAreNotUtf8SurviveTheRoundTrip) {
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring wide;
    };
    const Case cases[] = {
        {"stray byte", "a\xFF.heic", L"a\xDCFF.heic"},
        {"Latin-1 name", "caf\xE9.jpg", L"caf\xDCE9.jpg"},
        {"lone continuation", "\x80", L"\xDC80"},
        {"overlong slash", "\xC0\xAF", L"\xDCC0\xDCAF"},
        {"cut short at the end", "\xE5\x9B", L"\xDCE5\xDC9B"},
        {"cut short before text",
         "\xE5\x9B"
         "b",
         L"\xDCE5\xDC9B"
         L"b"},
        {"encoded surrogate", "\xED\xB2\x80", L"\xDCED\xDCB2\xDC80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},
        {"bad byte before valid text", "\xFF\xE5\x9B\xBE", L"\xDCFF\x56FE"},
        {"the replacement character itself", "\xEF\xBF\xBD", L"\xFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(win::FromUtf8(c.bytes), c.wide);
        EXPECT_EQ(win::ToUtf8(win::FromUtf8(c.bytes)), c.bytes);
    }
    // Two different names stay two different names.
    EXPECT_NE(win::FromUtf8("a\xFF.heic"), win::FromUtf8("a\xEF\xBF\xBD.heic"));
}

}  // namespace
