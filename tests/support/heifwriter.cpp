/*
 * Collects items and the references between them, then lays them out as a HEIF file. Boxes are
 * strings that carry their own length, so nesting them is plain concatenation. Bytes puts the file
 * together: the file type box, the meta box, then the items' data unless the meta box holds it.
 * The order in which items were added sets both the numbers of their properties and the offsets of
 * their data.
 */
#include "support/heifwriter.h"

#include <utility>

namespace {

// Most significant byte first: Be(1000, 2) gives 03 E8. Higher bits that do not fit are dropped
// without notice.
std::string Be(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string U8(std::uint32_t v) { return Be(v, 1); }
std::string U16(std::uint32_t v) { return Be(v, 2); }
std::string U32(std::uint32_t v) { return Be(v, 4); }

}  // namespace

HeifWriter::HeifWriter(std::string majorBrand, std::vector<std::string> compatibleBrands)
    : m_major(std::move(majorBrand)), m_compatible(std::move(compatibleBrands)) {}

// The first item with an id other than 0 becomes the primary one until SetPrimary names another; 0
// means none chosen yet.
void HeifWriter::AddItem(std::uint32_t id, const std::string& type,
                         std::vector<std::string> properties, std::string data) {
    m_items.push_back({id, type, std::move(properties), std::move(data)});
    if (m_primary == 0) m_primary = id;
}

void HeifWriter::AddReference(const std::string& type, std::uint32_t from,
                              std::vector<std::uint32_t> to) {
    m_references.push_back({type, from, std::move(to)});
}

// The length counts its own four bytes and the four of the type, so the type must have exactly
// four characters.
std::string HeifWriter::Box(const std::string& type, const std::string& body) {
    return U32(static_cast<std::uint32_t>(8 + body.size())) + type + body;
}

std::string HeifWriter::FullBox(const std::string& type, int version, std::uint32_t flags,
                                const std::string& body) {
    return Box(type, U8(static_cast<std::uint32_t>(version)) + Be(flags, 3) + body);
}

std::string HeifWriter::Ispe(std::uint32_t width, std::uint32_t height) {
    return FullBox("ispe", 0, 0, U32(width) + U32(height));
}

std::string HeifWriter::Irot(int quarterTurns) {
    // Two bits hold the turn, so it wraps: 5 is written as 1 and -1 as 3.
    return Box("irot", U8(static_cast<std::uint32_t>(quarterTurns & 3)));
}

std::string HeifWriter::Imir(int axis) {
    return Box("imir", U8(static_cast<std::uint32_t>(axis & 1)));
}

std::string HeifWriter::Clap(std::uint32_t widthN, std::uint32_t widthD, std::uint32_t heightN,
                             std::uint32_t heightD) {
    return Box("clap", U32(widthN) + U32(widthD) + U32(heightN) + U32(heightD) + U32(0) + U32(1) +
                           U32(0) + U32(1));
}

std::string HeifWriter::HvcC() {
    // Version 1, Main profile, level 3.1, 4:2:0, 8 bits, 4-byte lengths, no
    // parameter sets.
    const unsigned char config[] = {0x01, 0x01, 0x60, 0x00, 0x00, 0x00, 0x90, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x5D, 0xF0, 0x00, 0xFC,
                                    0xFD, 0xF8, 0xF8, 0x00, 0x00, 0x0F, 0x00};
    return Box("hvcC", std::string(reinterpret_cast<const char*>(config), sizeof config));
}

std::string HeifWriter::Grid(int rows, int columns, std::uint32_t width, std::uint32_t height,
                             bool wide) {
    wide = wide || width > 0xFFFF || height > 0xFFFF;
    const int side = wide ? 4 : 2;
    // Rows and columns are stored less one: a 2 x 2 grid of 1000 x 700 gives 00 00 01 01 03 E8 02
    // BC. The second byte tells the reader how wide the sides are, so it must agree with side.
    return U8(0) + U8(wide ? 1 : 0) + U8(static_cast<std::uint32_t>(rows - 1)) +
           U8(static_cast<std::uint32_t>(columns - 1)) + Be(width, side) + Be(height, side);
}

// dataStart is the file offset of the first item's data, unused when the data stays in the meta
// box. It fills fields of fixed width, so any value gives a box of the same size.
std::string HeifWriter::Meta(std::uint64_t dataStart) const {
    std::string hdlr = FullBox("hdlr", 0, 0, U32(0) + "pict" + std::string(12, '\0') + '\0');
    std::string pitm = FullBox("pitm", 0, 0, U16(m_primary));
    std::string entries;
    for (const Item& item : m_items)
        entries += FullBox("infe", 2, 0, U16(item.id) + U16(0) + item.type + '\0');
    std::string iinf =
        FullBox("iinf", 0, 0, U16(static_cast<std::uint32_t>(m_items.size())) + entries);
    std::string references;
    for (const Reference& r : m_references) {
        std::string body = U16(r.from) + U16(static_cast<std::uint32_t>(r.to.size()));
        for (std::uint32_t to : r.to) body += U16(to);
        references += Box(r.type, body);
    }
    std::string iref = references.empty() ? "" : FullBox("iref", 0, 0, references);
    // Every property box once, numbered from 1 in the order of the items.
    std::string properties, associations;
    std::uint32_t number = 0;
    for (const Item& item : m_items) {
        // The numbers run on across items: in PhoneGrid the four tiles take 1 to 8 and the grid 9
        // and 10. The top bit of each one-byte entry is a flag, which leaves room for numbers up
        // to 127.
        associations += U16(item.id) + U8(static_cast<std::uint32_t>(item.properties.size()));
        for (const std::string& property : item.properties) {
            properties += property;
            associations += U8(++number);
        }
    }
    std::string iprp = Box(
        "iprp",
        Box("ipco", properties) +
            FullBox("ipma", 0, 0, U32(static_cast<std::uint32_t>(m_items.size())) + associations));
    // Version 1: 4-byte offsets and lengths, no base offset, one extent each.
    std::string locations = U8(0x44) + U8(0x00) + U16(static_cast<std::uint32_t>(m_items.size()));
    std::string data;
    for (const Item& item : m_items) {
        // The 1 or 0 after the id says whether the offset counts from the start of idat's contents
        // or of the file. Until this item is appended below, data holds the earlier ones only, so
        // its size is the distance from the first: with 4 bytes each, the third item lies at 8.
        locations += U16(item.id) + U16(m_dataInMeta ? 1 : 0) + U16(0) + U16(1) +
                     U32(static_cast<std::uint32_t>((m_dataInMeta ? 0 : dataStart) + data.size())) +
                     U32(static_cast<std::uint32_t>(item.data.size()));
        data += item.data;
    }
    std::string iloc = FullBox("iloc", 1, 0, locations);
    std::string idat = m_dataInMeta ? Box("idat", data) : "";
    return FullBox("meta", 0, 0, hdlr + pitm + iinf + iref + iprp + iloc + idat);
}

std::string HeifWriter::Bytes() const {
    std::string brands = m_major + U32(0);
    for (const std::string& brand : m_compatible) brands += brand;
    std::string ftyp = Box("ftyp", brands);
    if (m_dataInMeta) return ftyp + Meta(0);
    std::string data;
    for (const Item& item : m_items) data += item.data;
    // The meta box's size does not depend on where the data begins.
    const std::uint64_t dataStart = ftyp.size() + Meta(0).size() + 8;
    // The data must follow in the order Meta counted it; the 8 in dataStart skips the length and
    // type of mdat itself.
    return ftyp + Meta(dataStart) + Box("mdat", data);
}

HeifWriter HeifWriter::PhoneGrid(bool dataInMeta, bool wideSides, int quarterTurns,
                                 bool withExtent) {
    HeifWriter w;
    for (std::uint32_t tile = 1; tile <= 4; ++tile)
        w.AddItem(tile, "hvc1", {HvcC(), Ispe(512, 512)});
    std::vector<std::string> properties = {Irot(quarterTurns)};
    // Properties apply in the order listed, so the extent comes before the turn: 1000 x 700 is the
    // size before turning.
    if (withExtent) properties.insert(properties.begin(), Ispe(1000, 700));
    w.AddItem(5, "grid", std::move(properties), Grid(2, 2, 1000, 700, wideSides));
    w.AddReference("dimg", 5, {1, 2, 3, 4});
    // Adding the first tile made it the primary item, so the grid has to be named.
    w.SetPrimary(5);
    w.KeepDataInMeta(dataInMeta);
    return w;
}
