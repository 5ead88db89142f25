// Image strings of the skin: a bare path, or
// "file='img/ok.png' source='0,0,76,26' dest='0,0,12,12' corner='4,4,4,4' fade='200'".
// source cuts a part of the picture, dest places it inside the control
// (otherwise it fills the control), align='left|center|right,top|vcenter|bottom'
// places it unscaled instead, corner keeps that many pixels of each edge
// unscaled, fade is the opacity 0..255.
#pragma once

#include <string>

#include "win/wintypes.h"

class QPainter;
class QRect;

namespace DuiLib::skin {

struct ImageSpec {
    std::wstring file;
    RECT source;
    bool hasSource = false;
    RECT dest;
    bool hasDest = false;
    RECT corner;
    int fade = 255;
    std::wstring align;

    bool IsEmpty() const { return file.empty(); }
};

ImageSpec ParseImageSpec(const std::wstring& text);

// Draws the image into the rectangle (widget coordinates); a picture that
// cannot be loaded draws nothing. Returns whether it drew.
bool DrawImage(QPainter& painter, const QRect& target, const std::wstring& text);

}  // namespace DuiLib::skin
