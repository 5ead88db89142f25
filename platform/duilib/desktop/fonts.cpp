/*
 * Lists the font families Qt reports.
 */
#include "duilib/desktop/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

namespace win {

std::vector<std::wstring> EnumFontFamilies() {
    std::vector<std::wstring> out;
    for (const QString& family : QFontDatabase::families()) out.push_back(family.toStdWString());
    // Sorting comes first because std::unique removes only neighbouring duplicates.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace win
