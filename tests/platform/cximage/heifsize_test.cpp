// The HEIF box reader against broken and hostile layouts: each gives no size
// or the size that the intact parts give, at once.
#include "cximage/heifsize.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/heifwriter.h"

namespace {

using cximage::HeifSize;
using cximage::ReadHeifSize;
using H = HeifWriter;

// Builds HEIF files in memory with HeifWriter, spoils chosen bytes and compares what ReadHeifSize
// returns and stores with the expected picture size. BoxAt finds a box by its type text and SizeAt
// decodes its length, so patches are placed relative to a box instead of at fixed file offsets.
// Be32 encodes the replacement numbers, high byte first as the box format stores them. One test
// shortens an intact file byte by byte, the other runs a table of altered layouts.
std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// Where the box of `type` begins (its size field).
std::size_t BoxAt(const std::string& file, const std::string& type) {
    // The type text follows a 4-byte size, so the box starts 4 before the match. The first match
    // in the whole file counts, and a missing type fails the test and yields 0.
    std::size_t at = file.find(type);
    EXPECT_NE(at, std::string::npos) << type;
    return at == std::string::npos ? 0 : at - 4;
}

std::uint32_t SizeAt(const std::string& file, std::size_t at) {
    auto byte = [&](std::size_t i) {
        // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended where
        // char is signed. The bytes 00 00 01 2C give 300.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

bool Read(const std::string& file, HeifSize& size) {
    return ReadHeifSize(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), size);
}

TEST(HeifSize, EveryCutOfTheMetaBoxGivesNoSize) {
    const std::string file = H::PhoneGrid(true, false, 1).Bytes();
    HeifSize size;
    ASSERT_TRUE(Read(file, size));
    EXPECT_EQ(size.width, 700u);
    EXPECT_EQ(size.height, 1000u);
    // Stops one short of the full length, so even the loss of the last byte must make the read
    // fail. A new HeifSize each round keeps an earlier result from passing as this one's.
    for (std::size_t n = 0; n < file.size(); ++n) {
        HeifSize none;
        EXPECT_FALSE(ReadHeifSize(reinterpret_cast<const std::uint8_t*>(file.data()), n, none))
            << n;
        EXPECT_EQ(none.width, 0u);
    }
    EXPECT_FALSE(ReadHeifSize(nullptr, 100, size));
}

TEST(HeifSize, BrokenLayoutsGiveNoSizeOrWhatTheIntactPartsSay) {
    const std::string phone = H::PhoneGrid(true, false, 1).Bytes();
    // A grid without its spatial extent has the size of its description.
    const std::string bare = H::PhoneGrid(true, false, 1, false).Bytes();
    auto patched = [&](const std::string& type, std::size_t offset, const std::string& bytes,
                       const std::string& original = "") {
        std::string file = original.empty() ? phone : original;
        // Overwrites as many bytes as it inserts, so the file keeps its length and the other boxes
        // stay where they were. An empty `original` selects `phone`.
        file.replace(BoxAt(file, type) + offset, bytes.size(), bytes);
        return file;
    };
    auto single = [](std::vector<std::string> properties, const std::string& brand = "heic") {
        H w(brand, {brand});
        w.AddItem(1, "hvc1", std::move(properties));
        return w.Bytes();
    };
    // Runs from the meta box to the end of the file, so its size field sits at offset 0 and `ftyp
    // + meta` is `phone` again. The 64-bit case swaps the 8-byte header for a 16-byte one, which
    // is why it adds 8 to the size.
    const std::string meta = phone.substr(BoxAt(phone, "meta"));
    const std::string ftyp = phone.substr(0, BoxAt(phone, "meta"));
    // Offsets count from the start of the box: 8 bytes of size and type, then in some boxes 4 of
    // version and flags, so 12 is the first field after those. Offsets taken from the end of iloc
    // reach the last extent, its position 8 bytes before the end and its length 4 before.
    struct Case {
        const char* what;
        std::string file;
        std::uint32_t width, height;  // 0: no size
    } cases[] = {
        // A box of size 0 reaches to the end of the file and hides the meta box.
        {"empty box before meta", ftyp + std::string("\0\0\0\0free", 8) + meta, 0, 0},
        {"meta larger than the file", patched("meta", 0, Be32(SizeAt(meta, 0) + 1)), 0, 0},
        {"meta of 64-bit size",
         ftyp + Be32(1) + "meta" + std::string(4, '\0') + Be32(SizeAt(meta, 0) + 8) +
             meta.substr(8),
         700, 1000},
        {"box smaller than its header", patched("iprp", 0, Be32(7)), 0, 0},
        {"handler not a picture", patched("hdlr", 16, "vide"), 0, 0},
        {"primary item not listed", patched("pitm", 12, std::string("\0\x09", 2)), 0, 0},
        {"property number past the list",
         patched("ipma", SizeAt(phone, BoxAt(phone, "ipma")) - 1, "\x7F"), 0, 0},
        {"ipma entries far beyond the box", patched("ipma", 12, Be32(0xFFFFFFFF)), 0, 0},
        {"grid without extent", bare, 700, 1000},
        {"grid without extent in media data", H::PhoneGrid(false, true, 2, false).Bytes(), 1000,
         700},
        {"iloc field sizes not 0, 4 or 8", patched("iloc", 12, "\x33", bare), 0, 0},
        {"grid description gone", patched("idat", 4, "free", bare), 0, 0},
        // After the four tiles' stand-in bytes.
        {"grid description of version 1", patched("idat", 8 + 16, "\x01", bare), 0, 0},
        {"grid description cut short",
         patched("iloc", SizeAt(bare, BoxAt(bare, "iloc")) - 4, Be32(6), bare), 0, 0},
        {"grid description past its container",
         patched("iloc", SizeAt(bare, BoxAt(bare, "iloc")) - 8, Be32(1000), bare), 0, 0},
        {"brands of a video", single({H::Ispe(64, 48)}, "isom"), 0, 0},
        {"no spatial extent", single({H::HvcC(), H::Irot(1)}), 0, 0},
        {"aperture over zero", single({H::Ispe(64, 48), H::Clap(10, 0, 10, 1)}), 64, 48},
        {"aperture beyond the picture", single({H::Ispe(64, 48), H::Clap(65, 1, 10, 1)}), 64, 48},
        {"zero extent", single({H::Ispe(0, 48)}), 0, 0},
    };
    for (const Case& c : cases) {
        HeifSize size;
        // The return value must agree with the table, and a failed read must also leave both
        // dimensions at 0.
        EXPECT_EQ(Read(c.file, size), c.width != 0) << c.what;
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
    }
}

}  // namespace
