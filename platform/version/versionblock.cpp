/*
 * Finds a named section in an ELF file and decodes it into a file version and a string table. The
 * path runs from the ELF header to the section headers, then the section name table, then the
 * matching section, whose bytes go to the parser. Sizes and indexes taken from the file are
 * checked before they are used, and results are built in locals, so a failure leaves the caller's
 * output as it was.
 */
#include "version/versionblock.h"

#include <elf.h>

#include <cstring>
#include <fstream>

#include "win/module.h"
#include "win/text.h"

namespace win {

namespace {

// Caps for what a file may claim: a real program has a few dozen sections
// and a block of a few hundred bytes.
constexpr std::uint16_t kMaxSections = 4096;
constexpr std::uint64_t kMaxNameTable = 1 << 20;
constexpr std::uint64_t kMaxBlock = 64 << 10;

bool ReadAt(std::ifstream& in, std::uint64_t offset, void* data, std::uint64_t size) {
    // An earlier read that failed leaves its state bits set, and both the seek and the read would
    // then fail too.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    return in.good();
}

bool ReadHeaders(std::ifstream& in, std::vector<Elf64_Shdr>& sections, Elf64_Ehdr& eh) {
    if (!ReadAt(in, 0, &eh, sizeof eh)) return false;
    // The headers are read straight into Elf64 structs, so only 64-bit little-endian files with
    // exactly that entry size fit. The last test keeps the name table's index inside the section
    // vector.
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr) ||
        eh.e_shnum == 0 || eh.e_shnum > kMaxSections || eh.e_shstrndx >= eh.e_shnum)
        return false;
    sections.resize(eh.e_shnum);
    return ReadAt(in, eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr));
}

bool ReadSection(std::ifstream& in, const Elf64_Shdr& sh, std::uint64_t cap, std::string& data) {
    // SHT_NOBITS sections occupy no bytes in the file. The cap is tested before the resize, so a
    // false size cannot force a huge allocation.
    if (sh.sh_type == SHT_NOBITS || sh.sh_size > cap) return false;
    data.resize(sh.sh_size);
    return ReadAt(in, sh.sh_offset, data.data(), data.size());
}

bool FindVersionSection(const std::wstring& file, std::string& data) {
    std::ifstream in(ToUtf8(file), std::ios::binary);
    Elf64_Ehdr eh{};
    std::vector<Elf64_Shdr> sections;
    if (!in || !ReadHeaders(in, sections, eh)) return false;
    std::string names;
    if (!ReadSection(in, sections[eh.e_shstrndx], kMaxNameTable, names)) return false;
    for (const auto& sh : sections) {
        // The offset comes from the file. Once it is inside the table, strcmp stops at the
        // string's own terminator at the latest, even if the table lacks one.
        if (sh.sh_name >= names.size()) continue;
        if (std::strcmp(names.c_str() + sh.sh_name, kVersionSectionName) != 0) continue;
        return ReadSection(in, sh, kMaxBlock, data);
    }
    return false;
}

}  // namespace

bool ParseVersionBlock(const std::string& data, VersionResource& out) {
    VersionBlockHeader header{};
    if (data.size() < sizeof header) return false;
    std::memcpy(&header, data.data(), sizeof header);
    if (std::memcmp(header.magic, kVersionBlockMagic, sizeof header.magic) != 0) return false;
    // The size test above keeps this subtraction from wrapping below zero. Bytes beyond
    // stringBytes are ignored.
    if (header.stringBytes > data.size() - sizeof header) return false;
    std::string_view rest(data.data() + sizeof header, header.stringBytes);
    VersionResource result;
    std::copy(std::begin(header.fileVersion), std::end(header.fileVersion), result.fileVersion);
    while (!rest.empty()) {
        size_t nameEnd = rest.find('\0');
        if (nameEnd == std::string_view::npos) return false;
        std::string_view value = rest.substr(nameEnd + 1);
        // The last value may lack its terminator: for "A\0b", value is "b", valueEnd is 1 and rest
        // becomes empty, just as for "A\0b\0". A name without a terminator fails the whole block.
        size_t valueEnd = std::min(value.find('\0'), value.size());
        result.strings.emplace_back(FromUtf8(rest.substr(0, nameEnd)),
                                    FromUtf8(value.substr(0, valueEnd)));
        rest = value.substr(std::min(valueEnd + 1, value.size()));
    }
    out = std::move(result);
    return true;
}

// The first match wins when a name occurs twice. The pointer refers into strings and is valid only
// while that vector is unchanged.
const std::wstring* VersionResource::Find(std::wstring_view name) const {
    for (const auto& [key, value] : strings)
        if (key == name) return &value;
    return nullptr;
}

bool ReadVersionBlock(const std::wstring& file, std::string& block) {
    std::string data;
    if (!FindVersionSection(file, data)) return false;
    block = std::move(data);
    return true;
}

bool ReadVersionResource(const std::wstring& file, VersionResource& out) {
    std::string data;
    return FindVersionSection(file, data) && ParseVersionBlock(data, out);
}

bool ReadOwnVersionResource(VersionResource& out) {
    return ReadVersionResource(GetModuleFileName(), out);
}

}  // namespace win
