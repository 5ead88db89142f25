// UTF-8 text in a std::string, with the conversions between the three
// encodings of the program's interfaces: the ANSI code page (UTF-8 here),
// UTF-8 and wide text (UTF-16 in the Windows program; one code point per
// wchar_t here).
#pragma once

#include <string>

#include "keystone/export.h"

class KEYSTONE_API Utf8 : public std::string {
public:
    Utf8();
    Utf8(const Utf8& other);
    // ANSI text, converted.
    Utf8(const std::string& ansi);
    // Bytes that already are UTF-8, kept as they are; the flag is not read.
    Utf8(const std::string& utf8, bool alreadyUtf8);
    Utf8(const std::wstring& utf16);
    // `length` bytes kept as they are; none for a null text or a negative
    // length.
    Utf8(const char* bytes, int length);
    ~Utf8();

    Utf8& operator=(const Utf8& other);
    Utf8& operator=(const std::string& ansi);
    Utf8& operator=(const std::wstring& utf16);

    // Bytes that are not UTF-8 become U+FFFD. The ANSI code page holds every
    // character, so nothing is lost on the way back; a surrogate pair in the
    // wide text becomes its one character, a lone surrogate U+FFFD. Embedded
    // zeros pass through.
    static std::wstring AnsiToUtf16(const std::string& ansi);
    static std::string Utf16ToAnsi(const std::wstring& utf16);
    static Utf8 Utf16ToUtf8(const std::wstring& utf16);
    static std::wstring Utf8ToUtf16(const Utf8& utf8);

    std::wstring ToUtf16String();
    std::string ToAnsiString();
};
