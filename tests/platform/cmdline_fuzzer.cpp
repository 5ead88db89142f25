// libFuzzer target for command texts: splitting any text must not fail, and
// any argument, once quoted into a tool's command text, must come back as
// exactly one argument, unchanged (a file name can never add or change the
// arguments that a tool receives).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "process/cmdline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        auto unit = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        if (unit != 0) text += unit;
    }
    win::SplitCommandLine(text);
    auto args = win::SplitCommandLine(L" convert " + win::QuoteArgument(text) + L" -x");
    if (args.size() != 4 || !args[0].empty() || args[1] != L"convert" || args[2] != text ||
        args[3] != L"-x")
        std::abort();
    return 0;
}
