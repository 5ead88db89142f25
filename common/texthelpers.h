// Small text utilities: blank trimming, substring search, byte sizes and
// scale texts for display.
#pragma once

#include <cstdint>

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// Remove leading or trailing U+0020 characters in place; other white space
// stays.
void TrimLeftBlanks(CDuiString& text);
void TrimRightBlanks(CDuiString& text);

// The offset of the last match of pattern in text, searching forward from
// the end of each match (so matches do not overlap); -1 for none and for an
// empty pattern.
int FindLastSubstring(const char* text, const char* pattern);

// The text through UTF-8 and back, cut to the whole characters of its
// first 999 UTF-8 bytes.
CDuiString NormalizeUtf8(const CDuiString& text);

// "2.0M" from 1048576 bytes on (one decimal of value / 1048576 - 0.05, in
// single precision), "1K" from 1025 on (whole KiB), else the digits.
CDuiString FormatByteSize(std::int64_t bytes);

// "w:h" for a picture of the given size: w = width * 280 / 1920, at least
// 200 (a width or height of 0 or less counts as width 1920), h = w * 60 / 280.
CDuiString GetScaleText(int width, int height);
