// The <Font> and <Default> elements, which res.xml and each window's skin
// may hold.
#pragma once

#include <map>
#include <string>

#include "duilib/skin/fontinfo.h"

class QXmlStreamAttributes;

namespace DuiLib::skin {

struct SkinTables {
    std::map<int, FontInfo> fonts;
    int defaultFont = -1;
    // Attribute lists applied to every control of a class (by its skin tag,
    // lower case) before its own attributes.
    std::map<std::wstring, std::wstring> defaults;
};

// Reads one element into the tables; false when it is neither kind.
bool ReadSkinElement(const std::wstring& tag, const QXmlStreamAttributes& attrs, SkinTables& tables);

std::wstring Lower(std::wstring text);

}  // namespace DuiLib::skin
