/*
 * Parses an image string and paints the picture it names. DrawImage parses the string on each
 * call, gets the picture from CResourceManager, cuts out the source, settles the destination and
 * paints in one piece or as nine patches. RECT edges on the right and bottom are exclusive while
 * those of QRect are inclusive, which explains the +1 and -1 in the arithmetic.
 */
#include "duilib/skin/imagespec.h"

#include <QImage>
#include <QPainter>

#include "duilib/core/resourcemanager.h"
#include "duilib/skin/attributes.h"

namespace DuiLib::skin {

ImageSpec ParseImageSpec(const std::wstring& raw) {
    ImageSpec spec;
    std::wstring text = Trim(raw);
    if (text.empty()) return spec;
    // Both a quote and an equals sign are needed for the long form; a path holding just one of
    // them is still a path.
    if (text.find(L'\'') == std::wstring::npos || text.find(L'=') == std::wstring::npos) {
        spec.file = text;
        return spec;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eq = text.find(L'=', pos);
        if (eq == std::wstring::npos) break;
        std::wstring name = Trim(text.substr(pos, eq - pos));
        size_t open = text.find(L'\'', eq);
        if (open == std::wstring::npos) break;
        size_t close = text.find(L'\'', open + 1);
        // An unclosed quote takes the rest of the text, and pos then lies past the end and stops
        // the loop.
        if (close == std::wstring::npos) close = text.size();
        std::wstring value = text.substr(open + 1, close - open - 1);
        // Unknown names are skipped, and the last of a repeated name wins.
        if (name == L"file" || name == L"res") {
            spec.file = Trim(value);
        } else if (name == L"source") {
            spec.source = ParseRect(value);
            spec.hasSource = true;
        } else if (name == L"dest") {
            spec.dest = ParseRect(value);
            spec.hasDest = true;
        } else if (name == L"corner") {
            spec.corner = ParseRect(value);
        } else if (name == L"align") {
            spec.align = value;
        } else if (name == L"fade") {
            spec.fade = ParseInt(value);
        }
        pos = close + 1;
    }
    return spec;
}

namespace {

// "0,0,76,26" becomes the corners (0,0) and (75,25), thus 76 by 26 pixels; a zero width or height
// gives an invalid QRect.
QRect ToQRect(const RECT& rc) { return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1)); }

// Nine-patch drawing: the corners unscaled, the edges and the middle
// stretched.
void DrawCornered(QPainter& p, const QRect& dst, const QImage& img, const QRect& src, const RECT& c) {
    // Four cut lines bound three columns: a source 76 wide from 0 with corners of 4 is cut at 0,
    // 4, 72 and 76.
    const int xs[4] = {src.left(), src.left() + c.left, src.right() + 1 - c.right, src.right() + 1};
    const int ys[4] = {src.top(), src.top() + c.top, src.bottom() + 1 - c.bottom, src.bottom() + 1};
    // The same corner widths apply to the target, which is what keeps the corners unscaled.
    const int xd[4] = {dst.left(), dst.left() + c.left, dst.right() + 1 - c.right, dst.right() + 1};
    const int yd[4] = {dst.top(), dst.top() + c.top, dst.bottom() + 1 - c.bottom, dst.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            QRect s(QPoint(xs[col], ys[row]), QPoint(xs[col + 1] - 1, ys[row + 1] - 1));
            QRect d(QPoint(xd[col], yd[row]), QPoint(xd[col + 1] - 1, yd[row + 1] - 1));
            // A zero corner makes an empty patch, and a target narrower than both corners an
            // inverted middle one; both are skipped.
            if (s.isValid() && d.isValid()) p.drawImage(d, img, s);
        }
    }
}

}  // namespace

bool DrawImage(QPainter& painter, const QRect& target, const std::wstring& text) {
    ImageSpec spec = ParseImageSpec(text);
    if (spec.IsEmpty()) return false;
    const QImage* img = CResourceManager::GetInstance()->GetImage(spec.file.c_str());
    if (!img || img->isNull()) return false;
    // A source reaching past the picture is cut to it; one wholly outside becomes invalid and
    // draws nothing.
    QRect src = spec.hasSource ? ToQRect(spec.source).intersected(img->rect()) : img->rect();
    if (!src.isValid()) return false;
    QRect dst = target;
    if (spec.hasDest) {
        // dest counts from the target's corner and wins over align. The whole source is scaled
        // into the clipped rectangle, not cropped with it.
        dst = ToQRect(spec.dest).translated(target.topLeft()).intersected(target);
    } else if (!spec.align.empty()) {
        // Compares whole words between commas, since a plain search for "center" would also hit
        // "vcenter".
        auto has = [&](const wchar_t* word) {
            size_t pos = 0;
            const std::wstring& a = spec.align;
            while (pos <= a.size()) {
                size_t comma = a.find(L',', pos);
                if (Trim(a.substr(pos, comma == std::wstring::npos ? std::wstring::npos : comma - pos)) == word)
                    return true;
                if (comma == std::wstring::npos) break;
                pos = comma + 1;
            }
            return false;
        };
        // In a target 100 wide from 0, a source of 20 starts at 80 for "right" and at 40 for
        // "center".
        int x = has(L"right")    ? target.right() + 1 - src.width()
                : has(L"center") ? target.left() + (target.width() - src.width()) / 2
                                 : target.left();
        int y = has(L"bottom")    ? target.bottom() + 1 - src.height()
                : has(L"vcenter") ? target.top() + (target.height() - src.height()) / 2
                                  : target.top();
        dst = QRect(QPoint(x, y), src.size());
    }
    if (!dst.isValid()) return false;
    painter.save();
    // Scales the opacity already set: 0.5 with a fade of 200 gives about 0.39. The restore below
    // undoes it for later drawing.
    painter.setOpacity(painter.opacity() * std::clamp(spec.fade, 0, 255) / 255.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const RECT& c = spec.corner;
    if (c.left || c.top || c.right || c.bottom)
        DrawCornered(painter, dst, *img, src, c);
    else
        painter.drawImage(dst, *img, src);
    painter.restore();
    return true;
}

}  // namespace DuiLib::skin
