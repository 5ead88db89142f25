#include "version/versionblock.h"

#include <elf.h>

#include <cstring>

#include <gtest/gtest.h>

#include "support/scratchdir.h"
#include "win/module.h"
#include "win/text.h"

namespace {

// A minimal ELF64 file: the null section, the section-name table and one
// section holding `block`.
std::string MakeElf(const std::string& block, const char* name = ".pictrans_version") {
    std::string names = std::string("\0.shstrtab\0", 11) + name + '\0';
    Elf64_Ehdr eh{};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = ELFCLASS64;
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_shentsize = sizeof(Elf64_Shdr);
    eh.e_shnum = 3;
    eh.e_shstrndx = 1;
    eh.e_shoff = sizeof eh + names.size() + block.size();
    Elf64_Shdr sh[3]{};
    sh[1].sh_name = 1;
    sh[1].sh_type = SHT_STRTAB;
    sh[1].sh_offset = sizeof eh;
    sh[1].sh_size = names.size();
    sh[2].sh_name = 11;
    sh[2].sh_type = SHT_PROGBITS;
    sh[2].sh_offset = sizeof eh + names.size();
    sh[2].sh_size = block.size();
    std::string file(reinterpret_cast<const char*>(&eh), sizeof eh);
    file += names + block;
    file.append(reinterpret_cast<const char*>(sh), sizeof sh);
    return file;
}

std::string MakeBlock(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                      const std::string& strings, std::uint32_t claimed = 0) {
    win::VersionBlockHeader h{};
    std::memcpy(h.magic, win::kVersionBlockMagic, sizeof h.magic);
    h.fileVersion[0] = a, h.fileVersion[1] = b, h.fileVersion[2] = c, h.fileVersion[3] = d;
    h.stringBytes = claimed ? claimed : static_cast<std::uint32_t>(strings.size());
    return std::string(reinterpret_cast<const char*>(&h), sizeof h) + strings;
}

TEST(VersionBlock, TheBuildEmbedsTheProjectVersionAndTexts) {
    win::VersionResource own;
    ASSERT_TRUE(win::ReadOwnVersionResource(own));
    EXPECT_EQ(std::vector<int>(own.fileVersion, own.fileVersion + 4),
              (std::vector<int>{2, 0, 0, 3}));
    const wchar_t* names[] = {L"ProductName", L"CompanyName", L"LegalCopyright",
                              L"OriginalFilename", L"InternalName"};
    ASSERT_EQ(own.strings.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(own.strings[i].first, names[i]);
    ASSERT_NE(own.Find(L"ProductName"), nullptr);
    EXPECT_EQ(*own.Find(L"ProductName"), L"Pictrans");

    // The program itself carries the same block.
    std::wstring exe = win::GetModuleFileName();
    win::VersionResource program;
    ASSERT_TRUE(
        win::ReadVersionResource(exe.substr(0, exe.rfind(L'/') + 1) + L"pictrans", program));
    EXPECT_EQ(program.strings, own.strings);
}

TEST(VersionBlock, ReadsWellFormedFilesAndRefusesBrokenOnes) {
    ScratchDir tmp;
    std::string good = MakeBlock(10, 300, 2, 1000, std::string("ProductName\0Tool\0Empty\0", 23));
    ASSERT_TRUE(WriteFile(tmp.file("good"), MakeElf(good)));
    win::VersionResource v;
    ASSERT_TRUE(win::ReadVersionResource(tmp.wfile("good"), v));
    EXPECT_EQ(v.fileVersion[1], 300);
    EXPECT_EQ(v.fileVersion[3], 1000);
    ASSERT_EQ(v.strings.size(), 2u);
    EXPECT_EQ(v.strings[1], std::make_pair(std::wstring(L"Empty"), std::wstring()));

    std::string elf = MakeElf(good);
    const std::pair<const char*, std::string> broken[] = {
        {"missing", ""},
        {"text", "not an executable"},
        {"truncated", elf.substr(0, elf.size() - 10)},
        {"other-section", MakeElf(good, ".data")},
        {"bad-magic", MakeElf("XXXXXXXX" + good.substr(8))},
        {"overrun", MakeElf(MakeBlock(1, 2, 3, 4, "a", 1000))},
        {"huge-section",
         [&] {
             std::string f = elf;
             auto* sh = reinterpret_cast<Elf64_Shdr*>(f.data() + f.size() - 3 * sizeof(Elf64_Shdr));
             sh[2].sh_size = 1ull << 40;
             return f;
         }()},
    };
    for (const auto& [name, bytes] : broken) {
        if (!bytes.empty()) {
            ASSERT_TRUE(WriteFile(tmp.file(name), bytes));
        }
        win::VersionResource untouched = v;
        EXPECT_FALSE(win::ReadVersionResource(tmp.wfile(name), untouched)) << name;
        EXPECT_EQ(untouched.fileVersion[1], 300) << name;
    }
}

}  // namespace
