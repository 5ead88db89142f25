// Conversions between wide text (UTF-32 wchar_t on Linux, UTF-16 in the
// Windows program) and narrow text. The ANSI code page of the Windows program
// is UTF-8 here, so both narrow forms are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Lossless for names that are not valid UTF-8 (a file name is any bytes):
// FromUtf8 turns each byte that is not part of a valid sequence into the
// lone surrogate U+DC80..U+DCFF, and ToUtf8 writes those back as the same
// bytes. Other code points that UTF-8 cannot hold become U+FFFD. The
// conversions never fail.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// _wtoi: blanks, an optional sign and the leading digits; 0 for none;
// clamped to the int range on overflow.
int Wtoi(const wchar_t* text);

}  // namespace win
