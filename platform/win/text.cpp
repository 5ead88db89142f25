/*
 * Converts wide text to UTF-8 and back, one code point per wchar_t, and reads a leading integer
 * from wide text. Decoding checks each sequence and turns a byte it cannot use into a lone
 * surrogate; encoding looks for those surrogates first and restores the byte. The two directions
 * therefore share the escape range and must change together. Nothing is kept between calls.
 */
#include "win/text.h"

#include <climits>
#include <cwctype>

#include <cstdint>

namespace win {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// A byte b (0x80..0xFF) that is not part of valid UTF-8 travels as the lone
// surrogate kEscapeBase + b, which no valid text holds.
constexpr char32_t kEscapeBase = 0xDC00;
constexpr char32_t kEscapeFirst = 0xDC80;
constexpr char32_t kEscapeLast = 0xDCFF;

bool IsScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void AppendUtf8(std::string& out, char32_t c) {
    // Must come before the scalar test: escapes are surrogates and would end up as U+FFFD. U+DCFF
    // gives back the byte 0xFF.
    if (c >= kEscapeFirst && c <= kEscapeLast) {
        out.push_back(static_cast<char>(c - kEscapeBase));
        return;
    }
    if (!IsScalar(c)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) AppendUtf8(out, static_cast<char32_t>(wc));
    return out;
}

std::wstring FromUtf8(std::string_view text) {
    std::wstring out;
    // Each wchar_t takes at least one byte of input, so this is enough for the whole result.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char b = *p;
        int extra;
        char32_t c;
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++p;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else {
            extra = -1;
            c = 0;
        }
        // A stray continuation byte or a lead of 0xF8 and above has extra -1. The length test
        // keeps p[i] inside the text: E5 9B at the end has extra 2 but only two bytes left, so E5
        // is escaped, then 9B.
        bool ok = extra > 0 && end - p > extra;
        for (int i = 1; ok && i <= extra; ++i) {
            ok = (p[i] & 0xC0) == 0x80;
            c = (c << 6) | (p[i] & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Testing ok first keeps kMin from being indexed with -1. The minimum rejects overlong
        // forms (C0 80 decodes to 0, below 0x80), and IsScalar rejects encoded surrogates (ED A0
        // 80 is U+D800).
        if (!ok || c < kMin[extra] || !IsScalar(c)) {
            // Only the first byte is escaped: the next may start a valid
            // sequence of its own.
            out.push_back(static_cast<wchar_t>(kEscapeBase + b));
            ++p;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        p += extra + 1;
    }
    return out;
}

// The text must be zero-terminated and not null, as the loops stop at the first character that
// does not fit.
int Wtoi(const wchar_t* text) {
    while (*text && std::iswspace(static_cast<wint_t>(*text))) ++text;
    bool negative = false;
    if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
    long long value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        value = value * 10 + (*text - L'0');
        // Stops long before long long can overflow. 2147483648 itself does not stop the loop, so
        // "-2147483648" comes out exact, while without the sign it is clamped to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace win
