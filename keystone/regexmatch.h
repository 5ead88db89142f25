// Checks of texts that the user types, against fixed regular expressions
// (ECMAScript grammar, the whole text must match).
#pragma once

#include <string>

#include "keystone/export.h"

class KEYSTONE_API RegexMatch {
public:
    RegexMatch() = default;
    ~RegexMatch() = default;
    RegexMatch& operator=(const RegexMatch&) = default;

    // Throws std::regex_error for a pattern that does not compile.
    static bool Match(const std::string& text, const std::string& pattern);

    static bool DeskPhone(const std::string& text);
    static bool Email(const std::string& text);
    static bool FloatNum(const std::string& text);
    static bool IDCardNO(const std::string& text);
    static bool IPAddress(const std::string& text);
    static bool MobilePhone(const std::string& text);
    static bool Number(const std::string& text);
    // Exactly n digits; n must not be negative.
    static bool Number(const std::string& text, int n);
    static bool PositiveInt(const std::string& text);
    static bool qq(const std::string& text);
    // A mobile number, else a landline number.
    static bool Phone(const std::string& text);
};
