/*
 * Splits a command line by the Windows quoting rules and quotes single arguments to match.
 * SplitCommandLine takes the program name first, where backslashes have no special meaning, then
 * calls ParseArgument until the text ends. QuoteArgument writes what ParseArgument reads back
 * unchanged.
 */
#include "process/cmdline.h"

namespace win {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

size_t ParseProgramName(std::wstring_view text, std::wstring& name) {
    size_t i = 0;
    if (!text.empty() && text[0] == L'"') {
        size_t end = text.find(L'"', 1);
        if (end == std::wstring_view::npos) end = text.size();
        name.assign(text.substr(1, end - 1));
        return end < text.size() ? end + 1 : end;
    }
    while (i < text.size() && !IsBlank(text[i])) ++i;
    name.assign(text.substr(0, i));
    return i;
}

// One argument starting at i (not a blank); returns the index after it.
size_t ParseArgument(std::wstring_view text, size_t i, std::wstring& arg) {
    bool quoted = false;
    while (i < text.size()) {
        size_t slashes = 0;
        while (i < text.size() && text[i] == L'\\') ++slashes, ++i;
        if (i < text.size() && text[i] == L'"') {
            // Backslashes before a quote count in pairs and an odd one escapes it: three and a
            // quote give one backslash and a quote.
            arg.append(slashes / 2, L'\\');
            if (slashes % 2 == 1) {
                arg += L'"';
            } else if (quoted && i + 1 < text.size() && text[i + 1] == L'"') {
                arg += L'"';
                // Skips the first quote of a doubled pair; the shared step below skips the second.
                ++i;
            } else {
                quoted = !quoted;
            }
            ++i;
            continue;
        }
        arg.append(slashes, L'\\');
        if (i >= text.size() || (!quoted && IsBlank(text[i]))) break;
        arg += text[i++];
    }
    return i;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view text) {
    // The name's slot exists even for empty text.
    std::vector<std::wstring> args(1);
    size_t i = ParseProgramName(text, args[0]);
    for (;;) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i >= text.size()) break;
        i = ParseArgument(text, i, args.emplace_back());
    }
    return args;
}

std::wstring QuoteArgument(std::wstring_view arg) {
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
        } else if (c == L'"') {
            // The backslashes are already copied once; this doubles them and adds one for the
            // quote.
            out.append(slashes + 1, L'\\');
            slashes = 0;
        } else {
            slashes = 0;
        }
        out += c;
    }
    out.append(slashes, L'\\');
    out += L'"';
    return out;
}

}  // namespace win
