// HEIF files put together box by box, for layouts that libheif 1.15 cannot
// write: a grid of tiles, a primary item that is not the first, brands and
// properties in any order. Items hold a few stand-in bytes, no coded
// picture: libheif reads the layout and the sizes (heif_context_read_from_file
// and the image handles) but decodes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class HeifWriter {
public:
    // The file type box: the major brand, then the compatible ones.
    explicit HeifWriter(std::string majorBrand = "heic",
                        std::vector<std::string> compatibleBrands = {"mif1", "heic"});

    // An item of `type` ("hvc1", "grid", "Exif") with its data and its
    // properties (whole boxes, as the functions below make them), listed in
    // the order given.
    void AddItem(std::uint32_t id, const std::string& type, std::vector<std::string> properties,
                 std::string data = "tile");
    void SetPrimary(std::uint32_t id) { m_primary = id; }
    // A reference of `type` ("dimg" from a grid to its tiles).
    void AddReference(const std::string& type, std::uint32_t from, std::vector<std::uint32_t> to);
    // The items' data in the meta box (as phones store a grid's
    // description) rather than in a media data box after it.
    void KeepDataInMeta(bool inMeta) { m_dataInMeta = inMeta; }

    std::string Bytes() const;

    // A phone's photo: four 512 x 512 tiles, then the grid of them that is
    // the primary picture, cropped to 1000 x 700 (as its description and,
    // unless left out, its spatial extent say) and turned as the phone was
    // held.
    static HeifWriter PhoneGrid(bool dataInMeta, bool wideSides, int quarterTurns,
                                bool withExtent = true);

    static std::string Box(const std::string& type, const std::string& body);
    static std::string FullBox(const std::string& type, int version, std::uint32_t flags,
                               const std::string& body);
    static std::string Ispe(std::uint32_t width, std::uint32_t height);
    // Quarter turns against the clock.
    static std::string Irot(int quarterTurns);
    static std::string Imir(int axis);
    // A clean aperture of the given width and height (fractions), centred.
    static std::string Clap(std::uint32_t widthN, std::uint32_t widthD, std::uint32_t heightN,
                            std::uint32_t heightD);
    // A decoder configuration that names 8-bit 4:2:0 HEVC.
    static std::string HvcC();
    // A grid's description, with 32-bit sides when asked or needed.
    static std::string Grid(int rows, int columns, std::uint32_t width, std::uint32_t height,
                            bool wide = false);

private:
    struct Item {
        std::uint32_t id;
        std::string type;
        std::vector<std::string> properties;
        std::string data;
    };
    struct Reference {
        std::string type;
        std::uint32_t from;
        std::vector<std::uint32_t> to;
    };
    std::string Meta(std::uint64_t dataStart) const;

    std::string m_major;
    std::vector<std::string> m_compatible;
    std::vector<Item> m_items;
    std::vector<Reference> m_references;
    std::uint32_t m_primary = 0;
    bool m_dataInMeta = false;
};
