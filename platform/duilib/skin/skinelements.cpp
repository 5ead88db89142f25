/*
 * Reads one XML element at a time into tables that build up over the calls. A repeated font id or
 * class name replaces the earlier entry.
 */
#include "duilib/skin/skinelements.h"

#include <QXmlStreamAttributes>
#include <cwctype>

#include "duilib/skin/attributes.h"

namespace DuiLib::skin {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool ReadSkinElement(const std::wstring& tag, const QXmlStreamAttributes& attrs, SkinTables& tables) {
    // A missing attribute reads as empty text, which parses as 0 or false.
    auto get = [&](const char* name) { return attrs.value(QLatin1String(name)).toString().toStdWString(); };
    if (tag == L"Font") {
        FontInfo info;
        info.name = get("name");
        if (info.name.empty()) info.name = DefaultFont().name;
        // A missing size is stored as 0, which ToQFont turns into 12.
        info.size = ParseInt(get("size"));
        info.bold = ParseBool(get("bold"));
        info.underline = ParseBool(get("underline"));
        info.italic = ParseBool(get("italic"));
        std::wstring id = get("id");
        // A font without an id takes the current count as key: after 0 and 1 it gets 2.
        int key = id.empty() ? static_cast<int>(tables.fonts.size()) : ParseInt(id);
        tables.fonts[key] = info;
        if (ParseBool(get("default"))) tables.defaultFont = key;
        return true;
    }
    if (tag == L"Default") {
        // Keys are lower case, so lookups must use Lower too.
        tables.defaults[Lower(get("name"))] = get("value");
        return true;
    }
    return false;
}

}  // namespace DuiLib::skin
