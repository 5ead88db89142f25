#include "win/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, RoundTripsAndReplacesWhatIsNotUtf8) {
    std::wstring wide = L"a 图片 \"q\" \U0001F600";
    EXPECT_EQ(win::FromUtf8(win::ToUtf8(wide)), wide);
    EXPECT_EQ(win::ToUtf8(L"图"), "\xE5\x9B\xBE");
    EXPECT_EQ(win::FromUtf8("a\xFF"
                            "b"),
              L"a\uFFFDb");
    EXPECT_EQ(win::FromUtf8("\xC0\xAF"), L"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(win::FromUtf8("\xE5\x9B"), L"\uFFFD");        // cut short
    EXPECT_EQ(win::ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
