/*
 * Finds the file of a loaded module from an address inside it, by comparing the address with the
 * loadable segments that dl_iterate_phdr reports. The executable's own path comes from the
 * /proc/self/exe link instead.
 */
#include "win/module.h"

#include <link.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "win/text.h"

namespace win {

namespace {

struct ModuleSearch {
    std::uintptr_t address = 0;
    bool found = false;
    std::string name;
};

int FindModule(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<ModuleSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        // Subtracting avoids an overflow in start + p_memsz. With start 0x1000 and size 0x200,
        // 0x11FF matches and 0x1200 does not.
        if (search->address >= start && search->address - start < ph.p_memsz) {
            search->found = true;
            search->name = info->dlpi_name ? info->dlpi_name : "";
            // A nonzero result ends the iteration.
            return 1;
        }
    }
    return 0;
}

}  // namespace

std::wstring GetModuleFileName() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return FromUtf8(exe.string());
}

std::wstring GetModuleFileName(HMODULE module) {
    if (!module) return GetModuleFileName();
    ModuleSearch search;
    search.address = reinterpret_cast<std::uintptr_t>(module);
    dl_iterate_phdr(FindModule, &search);
    if (!search.found) return {};
    // The executable is listed without a name.
    if (search.name.empty()) return GetModuleFileName();
    std::error_code ec;
    auto path = std::filesystem::canonical(search.name, ec);
    // When the path cannot be resolved, the loader's name is returned as it stands.
    return FromUtf8(ec ? search.name : path.string());
}

}  // namespace win
