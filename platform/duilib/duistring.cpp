/*
 * Implements the wide string on top of a std::wstring, with int lengths and indexes at its
 * surface. Assign serves the pointer constructor and pointer assignment, Append the pointer forms
 * of joining. Left, Mid and Right return new strings, while Replace, Format and the case changes
 * work in place. Bad indexes and null text get a harmless result instead of an exception.
 */
#include "duilib/duistring.h"

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace DuiLib {

namespace {

// Maps one character at a time by the C locale, so the length stays the same.
std::wstring Lowered(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

}  // namespace

CDuiString::CDuiString(LPCTSTR text, int length) { Assign(text, length); }

wchar_t CDuiString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) return L'\0';
    return m_str[static_cast<size_t>(index)];
}

void CDuiString::SetAt(int index, wchar_t ch) {
    // An index equal to the length is ignored too, so the string cannot grow this way.
    if (index >= 0 && index < GetLength()) m_str[static_cast<size_t>(index)] = ch;
}

void CDuiString::Append(LPCTSTR text) {
    if (text) m_str += text;
}

void CDuiString::Assign(LPCTSTR text, int length) {
    if (!text) {
        m_str.clear();
        return;
    }
    // The terminator is looked for even when a length is given, so text must have one; length 10
    // on "abc" copies 3 characters.
    size_t full = std::wcslen(text);
    size_t n = length < 0 ? full : std::min(full, static_cast<size_t>(length));
    m_str.assign(text, n);
}

CDuiString& CDuiString::operator=(LPCTSTR text) {
    Assign(text);
    return *this;
}

CDuiString& CDuiString::operator=(wchar_t ch) {
    m_str.assign(1, ch);
    return *this;
}

CDuiString& CDuiString::operator=(const std::wstring& text) {
    m_str = text;
    return *this;
}

CDuiString& CDuiString::operator+=(const CDuiString& text) {
    m_str += text.m_str;
    return *this;
}

CDuiString& CDuiString::operator+=(LPCTSTR text) {
    Append(text);
    return *this;
}

CDuiString& CDuiString::operator+=(wchar_t ch) {
    m_str += ch;
    return *this;
}

CDuiString operator+(const CDuiString& a, const CDuiString& b) {
    return CDuiString(a.m_str + b.m_str);
}

CDuiString operator+(const CDuiString& a, LPCTSTR b) {
    CDuiString out(a);
    out.Append(b);
    return out;
}

CDuiString operator+(LPCTSTR a, const CDuiString& b) {
    CDuiString out(a);
    out += b;
    return out;
}

bool operator==(const CDuiString& a, LPCTSTR b) { return a.Compare(b) == 0; }

int CDuiString::Compare(LPCTSTR text) const {
    // Null compares as empty text. wcscmp stops at the first null character, while == between two
    // CDuiStrings compares the full contents.
    return std::wcscmp(m_str.c_str(), text ? text : L"");
}

int CDuiString::CompareNoCase(LPCTSTR text) const {
    std::wstring a = Lowered(m_str);
    std::wstring b = Lowered(text ? text : L"");
    return std::wcscmp(a.c_str(), b.c_str());
}

void CDuiString::MakeUpper() {
    for (auto& c : m_str) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

void CDuiString::MakeLower() { m_str = Lowered(m_str); }

CDuiString CDuiString::Left(int length) const {
    if (length < 0) length = 0;
    // substr cuts an overlong count down to what is there.
    return CDuiString(m_str.substr(0, static_cast<size_t>(length)));
}

CDuiString CDuiString::Mid(int pos, int length) const {
    // A negative start moves to 0 without shortening the length: Mid(-2, 3) of "abcdef" is "abc".
    if (pos < 0) pos = 0;
    if (pos >= GetLength()) return CDuiString();
    size_t n = length < 0 ? std::wstring::npos : static_cast<size_t>(length);
    return CDuiString(m_str.substr(static_cast<size_t>(pos), n));
}

CDuiString CDuiString::Right(int length) const {
    if (length <= 0) return CDuiString();
    // With this and the check above, the subtraction below cannot wrap: Right(2) of "abcdef"
    // starts at 4.
    if (length >= GetLength()) return *this;
    return CDuiString(m_str.substr(m_str.size() - static_cast<size_t>(length)));
}

int CDuiString::Find(wchar_t ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    size_t at = m_str.find(ch, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Find(LPCTSTR text, int start) const {
    // start may equal the length, where an empty text is still found: Find(L"", 3) on "abc" gives
    // 3.
    if (!text || start < 0 || start > GetLength()) return -1;
    size_t at = m_str.find(text, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::ReverseFind(wchar_t ch) const {
    size_t at = m_str.rfind(ch);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Replace(LPCTSTR from, LPCTSTR to) {
    // An empty pattern would match at any position and the loop would never end.
    if (!from || !*from) return 0;
    std::wstring_view f(from);
    std::wstring_view t(to ? to : L"");
    int count = 0;
    size_t at = 0;
    while ((at = m_str.find(f, at)) != std::wstring::npos) {
        m_str.replace(at, f.size(), t);
        // Continues behind the inserted text, so it is not searched again: "a" to "aa" turns "aba"
        // into "aabaa" and counts 2.
        at += t.size();
        ++count;
    }
    return count;
}

int CDuiString::Format(LPCTSTR format, ...) {
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list args;
        // vswprintf uses up the argument list, so it is started afresh for another try.
        va_start(args, format);
        int n = std::vswprintf(buf.data(), buf.size(), format, args);
        va_end(args);
        if (n >= 0) {
            // The string changes after formatting is done, so arguments may point into its old
            // text.
            m_str.assign(buf.data(), static_cast<size_t>(n));
            return n;
        }
        // vswprintf gives no length on overflow: grow and retry, up to a cap.
        if (buf.size() >= (1u << 20)) {
            // The last try has 1048576 characters, reached from 256 in steps of four. An encoding
            // error ends here too, as it also gives a negative result.
            m_str.clear();
            return -1;
        }
        buf.resize(buf.size() * 4);
    }
}

}  // namespace DuiLib
