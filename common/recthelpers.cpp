/*
 * Computes with single edges and does not check that left stays below right.
 */
#include "common/recthelpers.h"

#include <algorithm>

// A large n turns the rectangle inside out: left 10 and right 20 shrunk by 6 become 16 and 14.
void ShrinkRect(RECT& rect, int n) {
    rect.left += n;
    rect.top += n;
    rect.right -= n;
    rect.bottom -= n;
}

void GrowRect(RECT& rect, int n) { ShrinkRect(rect, -n); }

RECT RectFromPoints(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A rect wholly outside comes out inverted: 20 to 30 clipped to 0 to 10 gives left 20 and right
// 10.
void ClipRect(const RECT& bounds, RECT& rect) {
    rect.left = std::max(rect.left, bounds.left);
    rect.top = std::max(rect.top, bounds.top);
    rect.right = std::min(rect.right, bounds.right);
    rect.bottom = std::min(rect.bottom, bounds.bottom);
}

bool PointInRectInclusive(const RECT& rect, POINT point) {
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y &&
           point.y <= rect.bottom;
}
