// Reading attribute values of the skin: colours, rectangles, sizes,
// booleans and attribute lists.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win/wintypes.h"

namespace DuiLib::skin {

// "#AARRGGBB", "#RRGGBB" (opaque), "0xAARRGGBB" or a decimal number; 0 for
// anything else.
DWORD ParseColor(const std::wstring& text);
// "l,t,r,b" with blanks allowed; missing numbers are 0.
RECT ParseRect(const std::wstring& text);
SIZE ParseSize(const std::wstring& text);
bool ParseBool(const std::wstring& text);
int ParseInt(const std::wstring& text);
// `name="value" name2="value2"`; a value may hold single quotes.
std::vector<std::pair<std::wstring, std::wstring>> ParseAttributeList(const std::wstring& text);
std::wstring Trim(const std::wstring& text);
// Whether an attribute or interface name is exactly `what`.
inline bool Is(const wchar_t* name, const wchar_t* what) { return name && std::wstring(name) == what; }

}  // namespace DuiLib::skin
