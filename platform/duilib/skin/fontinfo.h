// A font of the skin: <Font id="1" name="微软雅黑" size="14" bold="true"/>.
// size is in pixels. A face the system lacks falls back through fontconfig,
// which picks a font that has the characters (a CJK one for Chinese).
#pragma once

#include <string>

class QFont;

namespace DuiLib::skin {

struct FontInfo {
    std::wstring name;
    int size = 12;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

QFont ToQFont(const FontInfo& info);
// The toolkit's font when neither the window nor res.xml defines one.
FontInfo DefaultFont();

}  // namespace DuiLib::skin
