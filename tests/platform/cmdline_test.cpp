/*
 * Checks splitting a command text into arguments and quoting a single argument, first against
 * fixed texts and then against each other, since a quoted name put into a command text must split
 * back to itself.
 */
#include "process/cmdline.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::wstring>;

TEST(SplitCommandLine, FollowsTheCRuntimeRules) {
    // Backslashes escape only in front of a quote: a\\\"b gives one backslash and a literal quote,
    // while a\\b keeps both of its backslashes.
    const std::pair<const wchar_t*, Args> cases[] = {
        {LR"( convert "a b.heic" "c.jpg")", {L"", L"convert", L"a b.heic", L"c.jpg"}},
        {LR"("C:\x y\t.exe" -i)", {LR"(C:\x y\t.exe)", L"-i"}},
        {LR"(p\"q r)", {LR"(p\"q)", L"r"}},  // no escapes in the program name
        {LR"(p a\\\"b)", {L"p", LR"(a\"b)"}},
        {LR"(p "a\\" b)", {L"p", LR"(a\)", L"b"}},
        {LR"(p a\\b "c\d")", {L"p", LR"(a\\b)", LR"(c\d)"}},
        {LR"(p "a""b" x)", {L"p", LR"(a"b)", L"x"}},
        {LR"(p ab"c d"e)", {L"p", L"abc de"}},
        {L"p \t a   b\t", {L"p", L"a", L"b"}},
        {LR"(p "" "unterminated x)", {L"p", L"", L"unterminated x"}},
        {L"", {L""}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(win::SplitCommandLine(text), expected) << text;
}

TEST(QuoteArgument, RoundTripsAnyName) {
    EXPECT_EQ(win::QuoteArgument(L"/in/a b.heic"), L"\"/in/a b.heic\"");
    const wchar_t* names[] = {L"",          L"a b",      LR"(a"b)",   LR"(a\"b)",
                              LR"(end\)",   LR"(end\\)", LR"(\\x\\)", L"照片 \"1\".heic",
                              L"tab\there", L"\"\""};
    for (const wchar_t* name : names) {
        // The leading space makes the program name empty, so the quoted name lands among the
        // arguments, where escapes apply.
        std::wstring text = L" convert " + win::QuoteArgument(name) + L" -x";
        EXPECT_EQ(win::SplitCommandLine(text), (Args{L"", L"convert", name, L"-x"})) << text;
    }
}

}  // namespace
