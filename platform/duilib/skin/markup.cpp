/*
 * Turns label markup into HTML or removes it. MarkupToHtml and StripMarkup walk the text the same
 * way and ask ReadTag at a "<", so they agree on what a tag is. A known tag is consumed whole;
 * other characters pass one by one, escaped for HTML. Nesting is not checked, and closing tags are
 * written where they stand.
 */
#include "duilib/skin/markup.h"

#include <QString>

namespace DuiLib::skin {

namespace {

// Besides the reserved characters, line breaks and blanks need replacing, because HTML folds them
// into a single space.
QString Escape(wchar_t c) {
    switch (c) {
    case L'&': return QStringLiteral("&amp;");
    case L'<': return QStringLiteral("&lt;");
    case L'>': return QStringLiteral("&gt;");
    case L'"': return QStringLiteral("&quot;");
    case L'\n': return QStringLiteral("<br/>");
    case L' ': return QStringLiteral("&nbsp;");
    default: return QString::fromWCharArray(&c, 1);
    }
}

// A tag known to the markup, with its argument; false for anything else,
// which then shows as text.
bool ReadTag(const std::wstring& text, size_t pos, std::wstring& name, std::wstring& arg, size_t& end) {
    size_t close = text.find(L'>', pos);
    if (close == std::wstring::npos) return false;
    std::wstring body = text.substr(pos + 1, close - pos - 1);
    size_t blank = body.find(L' ');
    // Without a blank the count is npos and the name is the whole body; "<c #ff0000>" splits into
    // "c" and "#ff0000".
    name = body.substr(0, blank);
    arg = blank == std::wstring::npos ? L"" : body.substr(blank + 1);
    static const wchar_t* known[] = {L"c", L"/c", L"a", L"/a", L"b", L"/b", L"i", L"/i", L"u", L"/u", L"n"};
    for (const wchar_t* k : known) {
        // The match is exact, so "<B>" shows as text.
        if (name == k) {
            end = close + 1;
            return true;
        }
    }
    return false;
}

}  // namespace

QString MarkupToHtml(const std::wstring& text, const QString& linkColor) {
    QString html;
    for (size_t i = 0; i < text.size();) {
        std::wstring name, arg;
        size_t end = 0;
        if (text[i] == L'<' && ReadTag(text, i, name, arg, end)) {
            // Arguments are escaped because a quote would end the HTML attribute. A link without
            // an address gets "#" to remain a link. Its two values go into one arg() call, so a
            // "%2" inside the address is not taken for a placeholder.
            QString a = QString::fromStdWString(arg).trimmed();
            if (name == L"c") html += QStringLiteral("<span style=\"color:%1\">").arg(a.toHtmlEscaped());
            else if (name == L"/c") html += QStringLiteral("</span>");
            else if (name == L"a")
                html += QStringLiteral("<a href=\"%1\" style=\"color:%2\">")
                            .arg(a.isEmpty() ? QStringLiteral("#") : a.toHtmlEscaped(), linkColor);
            else if (name == L"/a") html += QStringLiteral("</a>");
            else if (name == L"n") html += QStringLiteral("<br/>");
            else html += QLatin1Char('<') + QString::fromStdWString(name) + QLatin1Char('>');
            i = end;
            continue;
        }
        html += Escape(text[i]);
        ++i;
    }
    return html;
}

std::wstring StripMarkup(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        std::wstring name, arg;
        size_t end = 0;
        if (text[i] == L'<' && ReadTag(text, i, name, arg, end)) {
            // The one tag that leaves something behind: "a<n>b<b>c</b>" becomes "a", a line break
            // and "bc".
            if (name == L"n") out += L'\n';
            i = end;
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace DuiLib::skin
