/*
 * Checks texts by handing a fixed pattern to Match, which compiles it anew on each call and keeps
 * no state between calls. Since regex_match must consume the whole text, patterns without ^ and $
 * are just as strict as those with them.
 */
#include "keystone/regexmatch.h"

#include <locale>
#include <regex>

bool RegexMatch::Match(const std::string& text, const std::string& pattern) {
    // \d and \w are ASCII whatever locale the program has set.
    std::regex re;
    // Must come before assign, because imbue discards a pattern already held.
    re.imbue(std::locale::classic());
    re.assign(pattern, std::regex::ECMAScript);
    std::smatch match;
    return std::regex_match(text, match, re);
}

bool RegexMatch::DeskPhone(const std::string& text) {
    return Match(text, R"(^((\d{3,4}-)|\d{3,4}-)?\d{7,8}$)");
}

bool RegexMatch::Email(const std::string& text) {
    return Match(text, R"((\w+)(\.|_)?(\w*)@(\w+)(\.(\w+))+)");
}

bool RegexMatch::FloatNum(const std::string& text) {
    // The second branch needs a nonzero digit after the point: "0.50" matches, "0.0" does not.
    return Match(text, R"(^[1-9]\d*\.\d*|0\.\d*[1-9]\d*$)");
}

bool RegexMatch::IDCardNO(const std::string& text) {
    return Match(text, R"(^([0-9]){7,18}(x|X)?$)");
}

bool RegexMatch::IPAddress(const std::string& text) {
    return Match(text,
                 R"(\b(?:(?:2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(?:2[0-4]\d|25[0-5]|[01]?\d\d?)\b)");
}

bool RegexMatch::MobilePhone(const std::string& text) {
    return Match(text, R"(^(?:1[3-9])\d{9}$)");
}

bool RegexMatch::Number(const std::string& text) { return Match(text, R"(^[\d]+[\.]?[\d+]?$)"); }

bool RegexMatch::Number(const std::string& text, int n) {
    // For n = 6 the pattern is ^\d{6}$, so "012345" matches and "12345" does not.
    return Match(text, "^\\d{" + std::to_string(n) + "}$");
}

bool RegexMatch::PositiveInt(const std::string& text) { return Match(text, R"(^[1-9]\d*$)"); }

bool RegexMatch::qq(const std::string& text) { return Match(text, R"([1-9][0-9]{4,14})"); }

bool RegexMatch::Phone(const std::string& text) { return MobilePhone(text) || DeskPhone(text); }
