// The label markup of the skin and of the windows: "<c #rrggbb>..</c>" for a
// colour, "<a>..</a>" or "<a url>..</a>" for a link, "<b>", "<i>", "<u>",
// and line breaks ("\n" characters). Turned into Qt's rich text.
#pragma once

#include <string>

class QString;

namespace DuiLib::skin {

QString MarkupToHtml(const std::wstring& text, const QString& linkColor);
// The text without its tags, as a plain label would show it.
std::wstring StripMarkup(const std::wstring& text);

}  // namespace DuiLib::skin
