/*
 * Loads an ELF file into a string and reads it through bounds-checked copies: the header, the
 * program headers, then the dynamic entries, whose names are offsets into a string table. That
 * table is given as a load address, so the PT_LOAD segments are needed to find it in the file.
 * WorkingFolderEntries works on text alone and splits one run path of the kind ReadDynamicSection
 * collects.
 */
#include "support/elfdynamic.h"

#include <elf.h>

#include <cstring>
#include <string_view>

#include "support/scratchdir.h"

namespace {

// Reads a T at offset of the file, when all of it lies inside.
template <typename T>
bool ReadAt(const std::string& elf, Elf64_Off offset, T& out) {
    // Subtracting after the offset check cannot wrap, whereas offset + sizeof out could for a huge
    // offset taken from the file.
    if (offset > elf.size() || sizeof out > elf.size() - offset) return false;
    std::memcpy(&out, elf.data() + offset, sizeof out);
    return true;
}

}  // namespace

std::optional<DynamicSection> ReadDynamicSection(const std::string& path) {
    const std::string elf = ReadFile(path);
    Elf64_Ehdr eh{};
    if (!ReadAt(elf, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_phentsize != sizeof(Elf64_Phdr))
        return std::nullopt;
    std::vector<Elf64_Phdr> segments(eh.e_phnum);
    for (Elf64_Half i = 0; i < eh.e_phnum; ++i)
        if (!ReadAt(elf, eh.e_phoff + Elf64_Off{i} * sizeof(Elf64_Phdr), segments[i]))
            return std::nullopt;

    // The strings are found by the address they are loaded at.
    const auto fileOffset = [&](Elf64_Addr address) -> std::optional<Elf64_Off> {
        // With p_vaddr 0x1000, p_offset 0x400 and p_filesz 0x200, address 0x1010 gives 0x410,
        // while 0x1200 lies past the bytes the file holds.
        for (const Elf64_Phdr& ph : segments)
            if (ph.p_type == PT_LOAD && address >= ph.p_vaddr && address - ph.p_vaddr < ph.p_filesz)
                return ph.p_offset + (address - ph.p_vaddr);
        return std::nullopt;
    };
    std::vector<Elf64_Dyn> entries;
    for (const Elf64_Phdr& ph : segments) {
        if (ph.p_type != PT_DYNAMIC) continue;
        for (Elf64_Xword at = 0; at + sizeof(Elf64_Dyn) <= ph.p_filesz; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            if (!ReadAt(elf, ph.p_offset + at, entry)) return std::nullopt;
            if (entry.d_tag == DT_NULL) break;
            entries.push_back(entry);
        }
    }
    if (entries.empty()) return std::nullopt;
    std::optional<Elf64_Off> strings;
    Elf64_Xword stringsSize = 0;
    // The table is located in a pass of its own, since entries that name strings may come before
    // DT_STRTAB and DT_STRSZ.
    for (const Elf64_Dyn& entry : entries) {
        if (entry.d_tag == DT_STRTAB) strings = fileOffset(entry.d_un.d_ptr);
        if (entry.d_tag == DT_STRSZ) stringsSize = entry.d_un.d_val;
    }
    if (!strings || *strings > elf.size() || stringsSize > elf.size() - *strings)
        return std::nullopt;
    const std::string_view table(elf.data() + *strings, stringsSize);

    DynamicSection section;
    for (const Elf64_Dyn& entry : entries) {
        if (entry.d_tag != DT_NEEDED && entry.d_tag != DT_RPATH && entry.d_tag != DT_RUNPATH)
            continue;
        const size_t start = entry.d_un.d_val;
        // A string has to start inside the table and also end there with a null byte.
        const size_t end = start < table.size() ? table.find('\0', start) : std::string_view::npos;
        if (end == std::string_view::npos) return std::nullopt;
        std::string text(table.substr(start, end - start));
        (entry.d_tag == DT_NEEDED ? section.needed : section.runPaths).push_back(std::move(text));
    }
    return section;
}

std::vector<std::string> WorkingFolderEntries(const std::string& runPath) {
    std::vector<std::string> relative;
    // The loader reads a run path of no text as one of no folders.
    if (runPath.empty()) return relative;
    size_t start = 0;
    while (true) {
        // "/a::b" splits into "/a", "" and "b", of which the last two are kept. For the last entry
        // end is npos, and substr then takes all that remains.
        const size_t end = runPath.find(':', start);
        const std::string entry = runPath.substr(start, end - start);
        if (!entry.starts_with('/') && !entry.starts_with("$ORIGIN") &&
            !entry.starts_with("${ORIGIN}"))
            relative.push_back(entry);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return relative;
}
