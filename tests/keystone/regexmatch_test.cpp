/*
 * Checks the text predicates of RegexMatch from one table: a loop runs each predicate over texts
 * it must take and texts it must refuse. A second test covers Match directly, along with the
 * exceptions that unusable patterns raise.
 */
#include "keystone/regexmatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace {

using Predicate = std::function<bool(const std::string&)>;

struct Case {
    const char* name;
    // A std::function holds both plain functions and lambdas, so predicates with an extra argument
    // fit into the same table.
    Predicate predicate;
    std::vector<std::string> accepted;
    std::vector<std::string> rejected;
};

TEST(RegexMatch, PredicatesAcceptExactlyTheirForms) {
    // Many refused texts sit just past an edge: qq takes 10000 but neither 9999 nor 01234. The
    // lambdas fix the second argument of Number: 6 wants exactly six digits, and 0 takes the empty
    // text but not "1".
    const Case cases[] = {
        {"MobilePhone",
         RegexMatch::MobilePhone,
         {"13800138000", "19912345678"},
         {"10800138000", "11800138000", "12800138000", "1380013800", "138001380001", " 13800138000",
          "+8613800138000", ""}},
        {"Email",
         RegexMatch::Email,
         {"a@b.cn", "a.b@c.com.cn", "a_b@c.d", "ab@c.d.e"},
         {"a-b@c.d", "a..b@c.d", "a@bcd", "a@b-c.d", "\xE5\x90\x8D@b.cn", ""}},
        {"FloatNum", RegexMatch::FloatNum, {"12.", "12.5", "0.05"}, {"0.0", "0.", "012.5", ""}},
        {"Number",
         [](const std::string& t) { return RegexMatch::Number(t); },
         {"12", "12.5", "12+"},
         {"12.55", ".5", ""}},
        {"Number6",
         [](const std::string& t) { return RegexMatch::Number(t, 6); },
         {"123456"},
         {"12345", "1234567", ""}},
        {"Number0", [](const std::string& t) { return RegexMatch::Number(t, 0); }, {""}, {"1"}},
        {"IPAddress",
         RegexMatch::IPAddress,
         {"192.168.1.1", "10.0.0.255"},
         {"256.1.1.1", "1.2.3", ""}},
        {"qq", RegexMatch::qq, {"10000", "123456789012345"}, {"01234", "9999", ""}},
        {"Phone",
         RegexMatch::Phone,
         {"010-1234567", "1234567", "0755-12345678", "13800138000"},
         {"12-1234567", "123456", ""}},
        {"DeskPhone", RegexMatch::DeskPhone, {"010-12345678"}, {"010 12345678", ""}},
        {"IDCardNO",
         RegexMatch::IDCardNO,
         {"1234567", "11010519491231002X", "110105194912310021"},
         {"123456", "1101051949123100211", "12345x6", ""}},
        {"PositiveInt", RegexMatch::PositiveInt, {"1", "10"}, {"0", "01", "-1", ""}},
    };
    for (const auto& c : cases) {
        for (const auto& text : c.accepted) EXPECT_TRUE(c.predicate(text)) << c.name << " " << text;
        for (const auto& text : c.rejected)
            EXPECT_FALSE(c.predicate(text)) << c.name << " " << text;
    }
}

TEST(RegexMatch, MatchesWholeTextsAndRejectsBadPatterns) {
    EXPECT_TRUE(RegexMatch::Match("abc", "a.c"));
    // A search would find "abc" inside this text; the refusal shows that the pattern has to cover
    // all of it.
    EXPECT_FALSE(RegexMatch::Match("xabc", "a.c"));
    // A negative count doesn't count as a mere mismatch: the regex error reaches the caller, as it
    // does for the unclosed group below.
    EXPECT_THROW(RegexMatch::Number("1", -1), std::regex_error);
    EXPECT_THROW(RegexMatch::Match("a", "("), std::regex_error);
}

}  // namespace
