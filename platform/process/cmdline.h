// Command texts as Windows programs receive them: one text that the Microsoft
// C runtime splits into arguments. The engine keeps the tools' exact command
// texts; this is where they become an argument vector, never through a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win {

// Splits a command text by the C runtime's rules. The program name (the
// first argument) ends at the first blank or tab, or is the text between a
// leading double quote and the next one, with no escapes; a text that
// begins with a blank therefore gives an empty program name. In the other
// arguments double quotes group blanks, 2n backslashes before a quote give
// n backslashes and open or close the group, 2n+1 give n backslashes and a
// literal quote, "" inside a group is a literal quote, and backslashes
// before anything else stay as they are.
std::vector<std::wstring> SplitCommandLine(std::wstring_view text);

// The argument in double quotes, escaped so that SplitCommandLine gives it
// back unchanged: a quote becomes \" and the backslashes before a quote or
// before the closing quote are doubled. A plain path comes back as "path".
std::wstring QuoteArgument(std::wstring_view arg);

}  // namespace win
