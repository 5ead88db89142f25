/*
 * Pins the results of free helper functions for text, durations and rectangles. The cases share no
 * state, and many values sit right where a rule changes, such as the byte count at which a size
 * switches its unit. Several helpers change their argument in place, so a case carries one
 * variable through successive calls.
 */
#include "common/texthelpers.h"

#include <gtest/gtest.h>

#include "common/recthelpers.h"
#include "common/timehelpers.h"

namespace {

TEST(TextHelpers, TrimOnlyBlanks) {
    CDuiString t = L"  \ta b\t  ";
    // A blank is the space character alone: the tab stops the trimming on both sides.
    TrimLeftBlanks(t);
    EXPECT_EQ(t, L"\ta b\t  ");
    TrimRightBlanks(t);
    EXPECT_EQ(t, L"\ta b\t");
    CDuiString blank = L"   ";
    TrimRightBlanks(blank);
    EXPECT_TRUE(blank.IsEmpty());
}

TEST(TextHelpers, FindLastSubstringTakesTheLastNonOverlappingMatch) {
    EXPECT_EQ(FindLastSubstring("a.b.c", "."), 3);
    // The search goes on after the end of each match. In "aaaa" matches start at 0 and 2; in "aaa"
    // the match at 0 uses up two characters, so the overlapping one at 1 does not count.
    EXPECT_EQ(FindLastSubstring("aaaa", "aa"), 2);
    EXPECT_EQ(FindLastSubstring("aaa", "aa"), 0);
    EXPECT_EQ(FindLastSubstring("abc", "x"), -1);
    EXPECT_EQ(FindLastSubstring("abc", ""), -1);  // would never advance
}

TEST(TextHelpers, FormatByteSizeAndScaleText) {
    // 1024 still shows as plain bytes. Kilobytes are cut, not rounded: 1048575 / 1024 = 1023.99
    // gives 1023K.
    const std::pair<std::int64_t, const wchar_t*> sizes[] = {
        {0, L"0"},          {1024, L"1024"},    {1025, L"1K"},           {1048575, L"1023K"},
        {1048576, L"0.9M"}, {2097152, L"2.0M"}, {5LL << 30, L"5120.0M"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(FormatByteSize(bytes), text) << bytes;

    // A width of 0 gives the same text as 1920 by 1080, and doubling both sides doubles both
    // numbers.
    EXPECT_EQ(GetScaleText(1920, 1080), L"280:60");
    EXPECT_EQ(GetScaleText(0, 1080), L"280:60");
    EXPECT_EQ(GetScaleText(640, 480), L"200:42");
    EXPECT_EQ(GetScaleText(3840, 2160), L"560:120");
}

TEST(TextHelpers, NormalizeUtf8CutsAtWholeCharacters) {
    EXPECT_EQ(NormalizeUtf8(L"图片 a"), L"图片 a");
    // At 3 bytes a character, 333 characters make 999 bytes and one more would make 1002, which is
    // over the limit.
    std::wstring longText(400, L'图');  // 1200 bytes of UTF-8
    EXPECT_EQ(NormalizeUtf8(longText), std::wstring(333, L'图'));
}

TEST(TimeHelpers, ParseAndFormatDurations) {
    EXPECT_EQ(ParseHms(L"1:02:03"), 3723);
    // 1 * 3600 + 2 * 60 + 3 = 3723. Blanks around the text and the fraction do not count, but all
    // three fields are needed: "12:34" gives 0.
    EXPECT_EQ(ParseDuration(L"  01:02:03.75  "), 3723);
    EXPECT_EQ(ParseDuration(L"00:00:5x"), 5);
    EXPECT_EQ(ParseDuration(L"12:34"), 0);
    EXPECT_EQ(FormatHms(3723), L"01:02:03");
    // Hours are not held to two digits: 360000 / 3600 = 100.
    EXPECT_EQ(FormatHms(360000), L"100:00:00");
    unsigned h = 0, m = 0, s = 0;
    SplitSeconds(3723, h, m, s);
    EXPECT_EQ((std::vector<unsigned>{h, m, s}), (std::vector<unsigned>{1, 2, 3}));
}

TEST(RectHelpers, ShrinkGrowClipAndContain) {
    RECT r{10, 10, 50, 40};
    ShrinkRect(r, 5);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{15, 15, 45, 35}));
    // Growing by the same 5 restores r to {10, 10, 50, 40}, which the last two checks rely on.
    GrowRect(r, 5);
    EXPECT_EQ(r.right, 50);
    // The points may come in any order: left is the smaller of 30 and 10, top the smaller of 5 and
    // 20.
    RECT p = RectFromPoints({30, 5}, {10, 20});
    EXPECT_EQ((std::vector<LONG>{p.left, p.top, p.right, p.bottom}),
              (std::vector<LONG>{10, 5, 30, 20}));
    RECT c{-5, 20, 100, 30};
    // The second argument is the one that gets cut.
    ClipRect(RECT{0, 0, 60, 60}, c);
    EXPECT_EQ((std::vector<LONG>{c.left, c.top, c.right, c.bottom}),
              (std::vector<LONG>{0, 20, 60, 30}));
    // The right and bottom edges still belong to the rectangle; x = 51 is the first column
    // outside.
    EXPECT_TRUE(PointInRectInclusive(r, {50, 40}));
    EXPECT_FALSE(PointInRectInclusive(r, {51, 40}));
}

}  // namespace
