// Durations as "h:mm:ss" texts and as seconds.
#pragma once

#include "duilib/UIlib.h"

using DuiLib::CDuiString;

// "h:m:s" to h * 3600 + m * 60 + s, each part read as _wtoi reads it; a
// missing colon leaves the parts after it 0 (and asserts in debug builds).
int ParseHms(const CDuiString& text);
// As ParseHms after trimming blanks on both sides, but 0 when a colon is
// missing, and the seconds are the first two characters after the second
// colon (fractions are ignored).
int ParseDuration(const CDuiString& text);
// "%02d:%02d:%02d"; the hours take as many digits as they need.
CDuiString FormatHms(int seconds);
void SplitSeconds(unsigned seconds, unsigned& hours, unsigned& minutes, unsigned& secs);
