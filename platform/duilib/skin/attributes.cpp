/*
 * Turns attribute text into values and falls back to zero, false or a shorter list when the text
 * is malformed. ParseRect, ParseSize and ParseInt share Numbers, which calls ReadNumber until it
 * has enough values. ParseColor and ParseBool trim the text and judge it as a whole.
 * ParseAttributeList walks its pairs with one forward index.
 */
#include "duilib/skin/attributes.h"

#include <cwctype>

namespace DuiLib::skin {

namespace {

// Reads an optionally signed decimal number at pos; advances pos.
long ReadNumber(const std::wstring& text, size_t& pos) {
    while (pos < text.size() && !(std::iswdigit(text[pos]) || text[pos] == L'-')) ++pos;
    // A minus sign starts a new number even right behind a digit, so "10-20" reads as 10 and -20.
    bool negative = false;
    if (pos < text.size() && text[pos] == L'-') {
        negative = true;
        ++pos;
    }
    long value = 0;
    while (pos < text.size() && std::iswdigit(text[pos])) {
        // Further digits are consumed but dropped once nine significant ones are in, which keeps
        // the value below 1000000000: "1234567890123" gives 123456789.
        if (value < 100000000) value = value * 10 + (text[pos] - L'0');
        ++pos;
    }
    return negative ? -value : value;
}

std::vector<long> Numbers(const std::wstring& text, size_t count) {
    std::vector<long> out;
    size_t pos = 0;
    while (out.size() < count && pos < text.size()) {
        size_t before = pos;
        long v = ReadNumber(text, pos);
        if (pos == before) break;
        out.push_back(v);
    }
    // Callers index the result without checking its size; "4,8" read as a rectangle gives 4, 8, 0,
    // 0.
    out.resize(count, 0);
    return out;
}

}  // namespace

std::wstring Trim(const std::wstring& text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && std::iswspace(text[b])) ++b;
    while (e > b && std::iswspace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

DWORD ParseColor(const std::wstring& raw) {
    std::wstring text = Trim(raw);
    int base = 10;
    size_t start = 0;
    if (!text.empty() && text[0] == L'#') {
        base = 16;
        start = 1;
    } else if (text.size() > 1 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        start = 2;
    }
    // Empty text, a lone "#" and a lone "0x" end here.
    if (start >= text.size()) return 0;
    DWORD value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        wchar_t c = text[i];
        int d;
        if (c >= L'0' && c <= L'9') d = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f') d = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F') d = c - L'A' + 10;
        else return 0;
        value = value * base + d;
    }
    // Up to six digits after "#" carry no alpha, so it is set to opaque: "#FF8000" becomes
    // 0xFFFF8000. The "0x" and decimal forms keep their value as written.
    if (raw.find(L'#') != std::wstring::npos && text.size() - start <= 6) value |= 0xFF000000;
    return value;
}

RECT ParseRect(const std::wstring& text) {
    auto n = Numbers(text, 4);
    RECT rc;
    rc.left = n[0];
    rc.top = n[1];
    rc.right = n[2];
    rc.bottom = n[3];
    return rc;
}

SIZE ParseSize(const std::wstring& text) {
    auto n = Numbers(text, 2);
    SIZE sz;
    sz.cx = n[0];
    sz.cy = n[1];
    return sz;
}

bool ParseBool(const std::wstring& text) {
    std::wstring t = Trim(text);
    // Other spellings, "yes" among them, count as false.
    return t == L"true" || t == L"TRUE" || t == L"True" || t == L"1";
}

int ParseInt(const std::wstring& text) { return static_cast<int>(Numbers(text, 1)[0]); }

std::vector<std::pair<std::wstring, std::wstring>> ParseAttributeList(const std::wstring& text) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::iswspace(text[pos])) ++pos;
        size_t nameStart = pos;
        while (pos < text.size() && text[pos] != L'=' && !std::iswspace(text[pos])) ++pos;
        std::wstring name = text.substr(nameStart, pos - nameStart);
        while (pos < text.size() && text[pos] != L'=') ++pos;
        if (pos >= text.size()) break;
        ++pos;
        while (pos < text.size() && std::iswspace(text[pos])) ++pos;
        // An unquoted value ends the list but keeps the pairs before it: a="1" b=2 c="3" yields a
        // alone.
        if (pos >= text.size() || text[pos] != L'"') break;
        size_t valueStart = ++pos;
        while (pos < text.size() && text[pos] != L'"') ++pos;
        // Without a closing quote the value runs to the end of the text.
        out.emplace_back(name, text.substr(valueStart, pos - valueStart));
        // Steps over the closing quote, which would otherwise become part of the next name.
        if (pos < text.size()) ++pos;
    }
    return out;
}

}  // namespace DuiLib::skin
