// Conversions between wide text (UTF-32 wchar_t on Linux, UTF-16 in the
// Windows program) and narrow text. The ANSI code page of the Windows program
// is UTF-8 here, so both narrow forms are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Invalid input becomes U+FFFD; the conversions never fail.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// _wtoi: blanks, an optional sign and the leading digits; 0 for none;
// clamped to the int range on overflow.
int Wtoi(const wchar_t* text);

}  // namespace win
