#include "keystone/utf8.h"

#include "win/text.h"
#include "win/utf16.h"

// The ANSI code page is UTF-8: converting from it composes nothing, since a
// decomposed name would name another file here, where names are bytes.

namespace {

// Text, not a path: bytes that are not UTF-8 become U+FFFD, where the
// path conversion keeps them as lone surrogates.
std::wstring DecodeText(const std::string& bytes) {
    std::wstring text = win::FromUtf8(bytes);
    for (wchar_t& c : text)
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    return text;
}

}  // namespace

Utf8::Utf8() = default;
Utf8::Utf8(const Utf8& other) = default;
Utf8::Utf8(const std::string& ansi) : std::string(Utf16ToUtf8(AnsiToUtf16(ansi))) {}
Utf8::Utf8(const std::string& utf8, bool) : std::string(utf8) {}
Utf8::Utf8(const std::wstring& utf16) : std::string(Utf16ToUtf8(utf16)) {}
Utf8::Utf8(const char* bytes, int length)
    : std::string(bytes && length > 0 ? std::string(bytes, static_cast<size_t>(length))
                                      : std::string()) {}
Utf8::~Utf8() = default;

Utf8& Utf8::operator=(const Utf8& other) = default;

Utf8& Utf8::operator=(const std::string& ansi) {
    std::string::operator=(Utf16ToUtf8(AnsiToUtf16(ansi)));
    return *this;
}

Utf8& Utf8::operator=(const std::wstring& utf16) {
    std::string::operator=(Utf16ToUtf8(utf16));
    return *this;
}

std::wstring Utf8::AnsiToUtf16(const std::string& ansi) { return DecodeText(ansi); }

std::string Utf8::Utf16ToAnsi(const std::wstring& utf16) { return Utf16ToUtf8(utf16); }

Utf8 Utf8::Utf16ToUtf8(const std::wstring& utf16) {
    // Through UTF-16, so that a pair that the text holds joins into one
    // character and a lone surrogate becomes U+FFFD.
    return Utf8(win::ToUtf8(win::FromUtf16(win::ToUtf16(utf16))), true);
}

std::wstring Utf8::Utf8ToUtf16(const Utf8& utf8) { return DecodeText(utf8); }

std::wstring Utf8::ToUtf16String() { return Utf8ToUtf16(*this); }

std::string Utf8::ToAnsiString() { return Utf16ToAnsi(Utf8ToUtf16(*this)); }
