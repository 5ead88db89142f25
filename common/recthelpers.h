// Rectangle arithmetic for layout code.
#pragma once

#include "win/wintypes.h"

// Left and top grow by n, right and bottom shrink by n (Shrink), or the
// reverse (Grow).
void ShrinkRect(RECT& rect, int n);
void GrowRect(RECT& rect, int n);
// The rectangle from the smaller to the larger x and y of two points.
RECT RectFromPoints(POINT a, POINT b);
// Moves each edge of rect that lies outside bounds onto the bound.
void ClipRect(const RECT& bounds, RECT& rect);
// left <= x <= right and top <= y <= bottom.
bool PointInRectInclusive(const RECT& rect, POINT point);
