// The program's version block: what a Windows executable carries as its
// VS_VERSIONINFO resource. The build embeds it in the ELF section
// ".pictrans_version" of the program (embeddedversion.cpp.in); anyone may read
// it back from the file, as Windows tools read the resource of an .exe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/wintypes.h"

// The fixed part of a Windows version resource; only the file version
// words carry meaning here.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature = 0xFEEF04BD;
    DWORD dwStrucVersion = 0x00010000;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0;
    DWORD dwFileType = 0;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};

namespace win {

inline constexpr char kVersionSectionName[] = ".pictrans_version";
inline constexpr char kVersionBlockMagic[8] = {'P', 'T', 'V', 'E', 'R', 'S', '1', '\0'};

// The section starts with this header; "name\0value\0" pairs of UTF-8 text
// (stringBytes of them) follow it.
struct VersionBlockHeader {
    char magic[8];
    // The file version: major, minor, build, revision, as the two words of
    // VS_FIXEDFILEINFO's dwFileVersionMS and dwFileVersionLS hold them.
    std::uint16_t fileVersion[4];
    std::uint32_t stringBytes;
};

struct VersionResource {
    std::uint16_t fileVersion[4] = {0, 0, 0, 0};
    // The string table (ProductName, CompanyName, LegalCopyright,
    // OriginalFilename, InternalName), in the block's order.
    std::vector<std::pair<std::wstring, std::wstring>> strings;

    // The value of a string, or null when the block has none of that name.
    const std::wstring* Find(std::wstring_view name) const;
};

// Reads the version block of an executable or library file. False when the
// file cannot be read, is no ELF64 file, has no version section or holds a
// malformed one; out is then unchanged.
bool ReadVersionResource(const std::wstring& file, VersionResource& out);

// The two steps of ReadVersionResource: the raw block, as
// GetFileVersionInfoW copies it, and its contents. Each false on failure,
// leaving its output unchanged.
bool ReadVersionBlock(const std::wstring& file, std::string& block);
bool ParseVersionBlock(const std::string& block, VersionResource& out);

// The same for the running executable.
bool ReadOwnVersionResource(VersionResource& out);

}  // namespace win
