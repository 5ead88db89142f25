#include "win/module.h"

#include <filesystem>
#include <system_error>

#include "win/text.h"

namespace win {

std::wstring GetModuleFileName() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return FromUtf8(exe.string());
}

}  // namespace win
