// UTF-16 code units as Windows stores text (registry values, resources),
// beside our wide text, which holds one code point per wchar_t.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Each code point above U+FFFF becomes a surrogate pair; a surrogate that
// the wide text already holds is copied as it is, so a pair stays a pair.
std::u16string ToUtf16(std::wstring_view text);

// Surrogate pairs become one code point; a lone surrogate becomes U+FFFD,
// as Windows' conversions to UTF-8 treat it.
std::wstring FromUtf16(std::u16string_view text);

}  // namespace win
