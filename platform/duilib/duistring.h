// The window toolkit's wide string: all text and paths of the program.
#pragma once

#include <string>
#include <string_view>

#include "win/wintypes.h"

namespace DuiLib {

class CDuiString {
public:
    CDuiString() = default;
    CDuiString(wchar_t ch) : m_str(1, ch) {}               // NOLINT(google-explicit-constructor)
    CDuiString(LPCTSTR text, int length = -1);             // NOLINT(google-explicit-constructor)
    CDuiString(const std::wstring& text) : m_str(text) {}  // NOLINT(google-explicit-constructor)
    CDuiString(std::wstring&& text) : m_str(std::move(text)) {}  // NOLINT
    CDuiString(std::wstring_view text) : m_str(text) {}  // NOLINT(google-explicit-constructor)

    void Empty() { m_str.clear(); }
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    // The character at an index; the terminator (0) at or past the end.
    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t ch);
    wchar_t operator[](int index) const { return GetAt(index); }
    LPCTSTR GetData() const { return m_str.c_str(); }
    operator LPCTSTR() const { return m_str.c_str(); }  // NOLINT(google-explicit-constructor)
    const std::wstring& str() const { return m_str; }

    void Append(LPCTSTR text);
    void Assign(LPCTSTR text, int length = -1);

    CDuiString& operator=(LPCTSTR text);
    CDuiString& operator=(wchar_t ch);
    CDuiString& operator=(const std::wstring& text);
    CDuiString& operator+=(const CDuiString& text);
    CDuiString& operator+=(LPCTSTR text);
    CDuiString& operator+=(wchar_t ch);

    friend CDuiString operator+(const CDuiString& a, const CDuiString& b);
    friend CDuiString operator+(const CDuiString& a, LPCTSTR b);
    friend CDuiString operator+(LPCTSTR a, const CDuiString& b);
    friend bool operator==(const CDuiString& a, const CDuiString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CDuiString& a, LPCTSTR b);
    friend auto operator<=>(const CDuiString& a, const CDuiString& b) {
        return a.m_str <=> b.m_str;
    }

    // 0 when equal, a negative or positive number otherwise (wcscmp order).
    int Compare(LPCTSTR text) const;
    // As Compare, ignoring case.
    int CompareNoCase(LPCTSTR text) const;

    void MakeUpper();
    void MakeLower();

    CDuiString Left(int length) const;
    CDuiString Mid(int pos, int length = -1) const;
    CDuiString Right(int length) const;

    // Index of the first occurrence at or after start, or -1.
    int Find(wchar_t ch, int start = 0) const;
    int Find(LPCTSTR text, int start = 0) const;
    // Index of the last occurrence, or -1.
    int ReverseFind(wchar_t ch) const;
    // Replaces every occurrence; returns the count.
    int Replace(LPCTSTR from, LPCTSTR to);

    // printf-style formatting with wide format strings (%d, %s for wide text).
    int Format(LPCTSTR format, ...);

private:
    std::wstring m_str;
};

}  // namespace DuiLib
