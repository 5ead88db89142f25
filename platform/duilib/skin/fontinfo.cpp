#include "duilib/skin/fontinfo.h"

#include <QFont>

namespace DuiLib::skin {

QFont ToQFont(const FontInfo& info) {
    QFont font(QString::fromStdWString(info.name));
    // Sans serif, so that a missing face falls back to a sans CJK font
    // rather than to a serif one.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(info.size > 0 ? info.size : 12);
    font.setBold(info.bold);
    font.setUnderline(info.underline);
    font.setItalic(info.italic);
    return font;
}

FontInfo DefaultFont() {
    FontInfo info;
    info.name = L"微软雅黑";
    info.size = 12;
    return info;
}

}  // namespace DuiLib::skin
