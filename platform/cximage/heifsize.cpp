#include "cximage/heifsize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "cximage/codecs.h"
#include "win/handles.h"

namespace cximage {

namespace {

constexpr std::uint32_t FourCc(const char (&name)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// Brands of files whose pictures are items: other ISO media files (MP4,
// QuickTime) are left to the video reader.
constexpr std::uint32_t kPictureBrands[] = {
    FourCc("mif1"), FourCc("mif2"), FourCc("heic"), FourCc("heix"),
    FourCc("heim"), FourCc("heis"), FourCc("avif"),
};

// How far the reader goes. Real files hold three top-level boxes and about
// eight in their meta box; their item and property lists take kilobytes
// (an ICC profile among the properties some more).
constexpr unsigned kTopLevelBoxes = 256;
constexpr unsigned kMetaBoxes = 256;
constexpr std::uint64_t kLoadedBoxCap = 4u << 20;
constexpr std::uint64_t kBrandBytesCap = 1024;
constexpr std::size_t kPropertiesCap = 1024;
// Inside a loaded box every box takes at least 8 bytes: the box's size
// bounds the count.
constexpr unsigned kBoundedBySize = std::numeric_limits<unsigned>::max();
// A grid's description: version, flags, rows and columns less one, then its
// output width and height in 16 or, with flag 1, 32 bits.
constexpr std::size_t kGridBytes = 12;
// Extents of one item that are looked at: the grid's description lies in
// the first one or two.
constexpr std::size_t kExtentsRead = 16;

// Random access to the bytes being read.
class Bytes {
public:
    virtual ~Bytes() = default;
    virtual std::uint64_t Size() const = 0;
    // Exactly n bytes at `at`, or false.
    virtual bool Read(std::uint64_t at, void* out, std::size_t n) const = 0;
};

class MemoryBytes final : public Bytes {
public:
    MemoryBytes(const std::uint8_t* data, std::size_t length) : m_data(data), m_length(length) {}
    std::uint64_t Size() const override { return m_length; }
    bool Read(std::uint64_t at, void* out, std::size_t n) const override {
        if (at > m_length || n > m_length - at) return false;
        if (n) std::memcpy(out, m_data + at, n);
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_length;
};

class FileBytes final : public Bytes {
public:
    explicit FileBytes(const std::string& path)
        : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        // Only regular files: a pipe or a device could keep a read waiting.
        struct stat st {};
        if (m_fd && fstat(m_fd.get(), &st) == 0 && S_ISREG(st.st_mode))
            m_size = static_cast<std::uint64_t>(st.st_size);
        else
            m_fd.reset();
    }
    bool IsOpen() const { return static_cast<bool>(m_fd); }
    std::uint64_t Size() const override { return m_size; }
    bool Read(std::uint64_t at, void* out, std::size_t n) const override {
        if (at > m_size || n > m_size - at) return false;
        auto* to = static_cast<std::uint8_t*>(out);
        while (n > 0) {
            ssize_t got = pread(m_fd.get(), to, n, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            to += got;
            at += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    win::UniqueFd m_fd;
    std::uint64_t m_size = 0;
};

std::uint64_t BigEndian(const std::uint8_t* p, unsigned n) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < n; ++i) value = value << 8 | p[i];
    return value;
}

struct Box {
    std::uint32_t type = 0;  // 0: not found
    std::uint64_t body = 0;  // where its contents begin
    std::uint64_t end = 0;
};

// The boxes one after another in [begin, end), at most `limit` of them. A
// box that does not fit in its parent ends the walk.
class BoxCursor {
public:
    BoxCursor(const Bytes& bytes, std::uint64_t begin, std::uint64_t end, unsigned limit)
        : m_bytes(bytes), m_at(begin), m_end(std::min(end, bytes.Size())), m_left(limit) {}

    bool Next(Box& box) {
        if (m_left == 0 || m_at >= m_end) return false;
        --m_left;
        std::array<std::uint8_t, 16> head{};
        if (m_end - m_at < 8 || !m_bytes.Read(m_at, head.data(), 8)) return Stop();
        std::uint64_t size = BigEndian(&head[0], 4);
        std::uint64_t header = 8;
        if (size == 1) {  // a 64-bit size follows the type
            if (m_end - m_at < 16 || !m_bytes.Read(m_at + 8, &head[8], 8)) return Stop();
            size = BigEndian(&head[8], 8);
            header = 16;
        } else if (size == 0) {  // up to the end of its parent
            size = m_end - m_at;
        }
        box.type = static_cast<std::uint32_t>(BigEndian(&head[4], 4));
        if (box.type == FourCc("uuid")) header += 16;
        if (size < header || size > m_end - m_at) return Stop();
        box.body = m_at + header;
        box.end = m_at + size;
        m_at = box.end;
        return true;
    }

private:
    bool Stop() {
        m_at = m_end;
        return false;
    }

    const Bytes& m_bytes;
    std::uint64_t m_at;
    std::uint64_t m_end;
    unsigned m_left;
};

// A box's contents in memory; false for a missing box or one larger than
// any real file has.
bool Load(const Bytes& bytes, const Box& box, std::vector<std::uint8_t>& out) {
    std::uint64_t n = box.end - box.body;
    if (box.type == 0 || n > kLoadedBoxCap) return false;
    out.resize(static_cast<std::size_t>(n));
    return bytes.Read(box.body, out.data(), out.size());
}

// Big-endian fields read in order from loaded bytes. A read past the end
// gives 0 and fails the reader for good.
class Fields {
public:
    explicit Fields(const std::vector<std::uint8_t>& data) : Fields(data, 0, data.size()) {}
    // The contents of a box of `data`.
    Fields(const std::vector<std::uint8_t>& data, const Box& box)
        : Fields(data, static_cast<std::size_t>(box.body), static_cast<std::size_t>(box.end)) {}

    std::uint64_t Take(unsigned n) {
        if (!m_ok || n > m_end - m_at) {
            m_ok = false;
            return 0;
        }
        std::uint64_t value = BigEndian(m_data + m_at, n);
        m_at += n;
        return value;
    }
    std::uint32_t U8() { return static_cast<std::uint32_t>(Take(1)); }
    std::uint32_t U16() { return static_cast<std::uint32_t>(Take(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Take(4)); }
    void Skip(std::uint64_t n) {
        if (!m_ok || n > m_end - m_at)
            m_ok = false;
        else
            m_at += static_cast<std::size_t>(n);
    }
    bool Ok() const { return m_ok; }
    std::size_t At() const { return m_at; }

private:
    Fields(const std::vector<std::uint8_t>& data, std::size_t begin, std::size_t end)
        : m_data(data.data()), m_at(begin), m_end(std::min(end, data.size())) {
        if (m_at > m_end) m_ok = false;
    }

    const std::uint8_t* m_data;
    std::size_t m_at;
    std::size_t m_end;
    bool m_ok = true;
};

// The boxes of the meta box that the size depends on; the first of each
// kind counts.
struct MetaBoxes {
    Box hdlr, pitm, iinf, iloc, iprp, idat;

    Box* Slot(std::uint32_t type) {
        std::pair<std::uint32_t, Box*> slots[] = {
            {FourCc("hdlr"), &hdlr}, {FourCc("pitm"), &pitm}, {FourCc("iinf"), &iinf},
            {FourCc("iloc"), &iloc}, {FourCc("iprp"), &iprp}, {FourCc("idat"), &idat},
        };
        for (auto& [name, box] : slots)
            if (name == type) return box->type == 0 ? box : nullptr;
        return nullptr;
    }
};

bool HasPictureBrand(const Bytes& file, const Box& ftyp) {
    std::vector<std::uint8_t> brands(
        static_cast<std::size_t>(std::min(ftyp.end - ftyp.body, kBrandBytesCap)));
    if (brands.size() < 8 || !file.Read(ftyp.body, brands.data(), brands.size())) return false;
    // The major brand, the minor version, then the compatible brands.
    for (std::size_t at = 0; at + 4 <= brands.size(); at += at == 0 ? 8 : 4) {
        auto brand = static_cast<std::uint32_t>(BigEndian(&brands[at], 4));
        if (std::find(std::begin(kPictureBrands), std::end(kPictureBrands), brand) !=
            std::end(kPictureBrands))
            return true;
    }
    return false;
}

bool FindMetaBoxes(const Bytes& file, MetaBoxes& parts) {
    BoxCursor top(file, 0, file.Size(), kTopLevelBoxes);
    Box box;
    if (!top.Next(box) || box.type != FourCc("ftyp") || !HasPictureBrand(file, box)) return false;
    while (top.Next(box)) {
        if (box.type != FourCc("meta")) continue;
        std::uint8_t version = 0xFF;  // a full box of version 0
        if (box.end - box.body < 4 || !file.Read(box.body, &version, 1) || version != 0)
            return false;
        BoxCursor children(file, box.body + 4, box.end, kMetaBoxes);
        Box child;
        while (children.Next(child))
            if (Box* slot = parts.Slot(child.type)) *slot = child;
        return true;
    }
    return false;
}

bool IsPictureHandler(const Bytes& file, const MetaBoxes& parts) {
    std::vector<std::uint8_t> body;
    if (!Load(file, parts.hdlr, body)) return false;
    Fields f(body);
    f.Skip(8);  // version, flags, pre-defined
    return f.U32() == FourCc("pict") && f.Ok();
}

bool PrimaryItem(const Bytes& file, const MetaBoxes& parts, std::uint32_t& id) {
    std::vector<std::uint8_t> body;
    if (!Load(file, parts.pitm, body)) return false;
    Fields f(body);
    std::uint32_t version = f.U8();
    f.Skip(3);
    id = version == 0 ? f.U16() : f.U32();
    return f.Ok();
}

bool ItemType(const Bytes& file, const MetaBoxes& parts, std::uint32_t id, std::uint32_t& type) {
    std::vector<std::uint8_t> body;
    if (!Load(file, parts.iinf, body)) return false;
    Fields head(body);
    std::uint32_t version = head.U8();
    head.Skip(3 + (version == 0 ? 2 : 4));  // flags, entry count
    if (!head.Ok()) return false;
    MemoryBytes bytes(body.data(), body.size());
    BoxCursor entries(bytes, head.At(), body.size(), kBoundedBySize);
    Box infe;
    while (entries.Next(infe)) {
        if (infe.type != FourCc("infe")) continue;
        Fields f(body, infe);
        std::uint32_t entryVersion = f.U8();
        f.Skip(3);
        if (entryVersion < 2) continue;  // older entries name no item type
        std::uint32_t item = entryVersion == 2 ? f.U16() : f.U32();
        f.Skip(2);  // protection index
        std::uint32_t itemType = f.U32();
        if (f.Ok() && item == id) {
            type = itemType;
            return true;
        }
    }
    return false;
}

// The property numbers that one ipma box gives the item, in its order.
bool Associations(const std::vector<std::uint8_t>& iprp, const Box& ipma, std::uint32_t id,
                  std::vector<std::uint32_t>& numbers) {
    Fields f(iprp, ipma);
    std::uint32_t version = f.U8();
    auto flags = static_cast<std::uint32_t>(f.Take(3));
    std::uint32_t entries = f.U32();
    for (std::uint32_t i = 0; i < entries && f.Ok(); ++i) {
        std::uint32_t item = version < 1 ? f.U16() : f.U32();
        std::uint32_t count = f.U8();
        for (std::uint32_t j = 0; j < count; ++j) {
            // The top bit marks an essential property.
            std::uint32_t number = flags & 1 ? f.U16() & 0x7FFF : f.U8() & 0x7F;
            if (item != id || !f.Ok()) continue;
            if (numbers.size() == kPropertiesCap) return false;
            numbers.push_back(number);
        }
    }
    return f.Ok();
}

// The item's properties, in the order its associations list them, as boxes
// of the loaded iprp.
bool ItemProperties(const Bytes& file, const MetaBoxes& parts, std::uint32_t id,
                    std::vector<std::uint8_t>& iprp, std::vector<Box>& properties) {
    if (!Load(file, parts.iprp, iprp)) return false;
    MemoryBytes bytes(iprp.data(), iprp.size());
    std::vector<Box> numbered;  // property n is numbered[n - 1]
    std::vector<std::uint32_t> numbers;
    bool haveContainer = false;
    BoxCursor children(bytes, 0, iprp.size(), kBoundedBySize);
    Box box;
    while (children.Next(box)) {
        if (box.type == FourCc("ipco") && !haveContainer) {
            haveContainer = true;
            BoxCursor list(bytes, box.body, box.end, kBoundedBySize);
            Box property;
            while (list.Next(property)) numbered.push_back(property);
        } else if (box.type == FourCc("ipma") && !Associations(iprp, box, id, numbers)) {
            return false;
        }
    }
    for (std::uint32_t n : numbers) {
        if (n == 0) continue;  // no property
        if (n > numbered.size()) return false;
        properties.push_back(numbered[n - 1]);
    }
    return true;
}

// Where an item's data lies: in the file or in the meta box's idat.
struct ItemPlace {
    std::uint32_t method = 0;
    std::uint64_t base = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;  // offset, length
};

bool IsFieldSize(std::uint32_t n) { return n == 0 || n == 4 || n == 8; }

bool FindItemPlace(const std::vector<std::uint8_t>& iloc, std::uint32_t id, ItemPlace& place) {
    Fields f(iloc);
    std::uint32_t version = f.U8();
    f.Skip(3);
    std::uint32_t sizes = f.U8(), more = f.U8();
    std::uint32_t offsetSize = sizes >> 4, lengthSize = sizes & 15, baseSize = more >> 4;
    std::uint32_t indexSize = version == 1 || version == 2 ? more & 15 : 0;
    if (version > 2 || !IsFieldSize(offsetSize) || !IsFieldSize(lengthSize) ||
        !IsFieldSize(baseSize) || !IsFieldSize(indexSize))
        return false;
    std::uint32_t items = version < 2 ? f.U16() : f.U32();
    for (std::uint32_t i = 0; i < items && f.Ok(); ++i) {
        std::uint32_t item = version < 2 ? f.U16() : f.U32();
        std::uint32_t method = version >= 1 ? f.U16() & 15 : 0;
        std::uint32_t reference = f.U16();
        std::uint64_t base = f.Take(baseSize);
        std::uint32_t extents = f.U16();
        if (item != id) {
            f.Skip(std::uint64_t{extents} * (indexSize + offsetSize + lengthSize));
            continue;
        }
        // Data in another file is not read.
        if (reference != 0) return false;
        place.method = method;
        place.base = base;
        for (std::uint32_t e = 0; e < extents && f.Ok(); ++e) {
            f.Skip(indexSize);
            std::uint64_t offset = f.Take(offsetSize);
            std::uint64_t length = f.Take(lengthSize);
            if (place.extents.size() < kExtentsRead) place.extents.emplace_back(offset, length);
        }
        return f.Ok();
    }
    return false;
}

// The first bytes of an item's data, up to out.size(); out keeps what was
// read.
bool ReadItemStart(const Bytes& file, const MetaBoxes& parts, const ItemPlace& place,
                   std::vector<std::uint8_t>& out) {
    std::uint64_t begin = 0, end = file.Size();
    if (place.method == 1) {  // in the idat box
        if (parts.idat.type == 0) return false;
        begin = parts.idat.body;
        end = parts.idat.end;
    } else if (place.method != 0) {
        return false;
    }
    std::size_t got = 0;
    for (auto [offset, length] : place.extents) {
        if (got == out.size()) break;
        const std::uint64_t room = end - begin;
        if (place.base > room || offset > room - place.base) return false;
        const std::uint64_t at = begin + place.base + offset;
        // A length of 0 reaches to the end of the container.
        const std::uint64_t n = length == 0 ? end - at : length;
        if (n > end - at) return false;
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(n, out.size() - got));
        if (!file.Read(at, out.data() + got, take)) return false;
        got += take;
    }
    out.resize(got);
    return true;
}

bool GridOutputSize(const Bytes& file, const MetaBoxes& parts, std::uint32_t id, HeifSize& size) {
    std::vector<std::uint8_t> iloc;
    ItemPlace place;
    std::vector<std::uint8_t> grid(kGridBytes);
    if (!Load(file, parts.iloc, iloc) || !FindItemPlace(iloc, id, place) ||
        !ReadItemStart(file, parts, place, grid))
        return false;
    Fields f(grid);
    std::uint32_t version = f.U8(), flags = f.U8();
    f.Skip(2);  // rows and columns
    const unsigned field = flags & 1 ? 4 : 2;
    auto width = static_cast<std::uint32_t>(f.Take(field));
    auto height = static_cast<std::uint32_t>(f.Take(field));
    if (!f.Ok() || version != 0 || width == 0 || height == 0) return false;
    size = {width, height};
    return true;
}

// One side of a clean aperture, a fraction rounded to the nearest whole
// pixel as the decoder crops it.
bool ApertureSide(Fields& f, std::uint32_t& side) {
    std::uint64_t numerator = f.U32(), denominator = f.U32();
    if (!f.Ok() || denominator == 0) return false;
    side = static_cast<std::uint32_t>((numerator + denominator / 2) / denominator);
    return side != 0;
}

bool HasSpatialExtent(const std::vector<Box>& properties) {
    return std::any_of(properties.begin(), properties.end(),
                       [](const Box& box) { return box.type == FourCc("ispe"); });
}

// The properties in their listed order, as the decoder applies them: the
// spatial extent sets the size, a clean aperture crops it, a quarter turn
// swaps its sides; mirrors keep it. (libheif 1.15 itself writes a turned
// picture's extent, already turned, after the turn.)
bool Transform(const std::vector<std::uint8_t>& iprp, const std::vector<Box>& properties,
               HeifSize& size) {
    for (const Box& box : properties) {
        Fields f(iprp, box);
        if (box.type == FourCc("ispe")) {
            f.Skip(4);  // version, flags
            size.width = f.U32();
            size.height = f.U32();
            if (!f.Ok()) return false;
        } else if (box.type == FourCc("clap")) {
            std::uint32_t width = 0, height = 0;
            // An aperture larger than the picture crops nothing.
            if (ApertureSide(f, width) && ApertureSide(f, height) && width <= size.width &&
                height <= size.height)
                size = {width, height};
        } else if (box.type == FourCc("irot")) {
            if ((f.U8() & 1) && f.Ok()) std::swap(size.width, size.height);
        }
    }
    return size.width != 0 && size.height != 0;
}

bool ReadShownSize(const Bytes& file, HeifSize& size) {
    MetaBoxes parts;
    std::uint32_t primary = 0, type = 0;
    if (!FindMetaBoxes(file, parts) || !IsPictureHandler(file, parts) ||
        !PrimaryItem(file, parts, primary) || !ItemType(file, parts, primary, type))
        return false;
    std::vector<std::uint8_t> iprp;
    std::vector<Box> properties;
    if (!ItemProperties(file, parts, primary, iprp, properties)) return false;
    // Every picture should carry its extent; a grid that does not is as
    // large as its description says.
    HeifSize found;
    if (!HasSpatialExtent(properties) &&
        !(type == FourCc("grid") && GridOutputSize(file, parts, primary, found)))
        return false;
    if (!Transform(iprp, properties, found)) return false;
    size = found;
    return true;
}

}  // namespace

bool ReadHeifSize(const std::string& path, HeifSize& size) {
    FileBytes file(path);
    return file.IsOpen() && ReadShownSize(file, size);
}

bool ReadHeifSize(const std::uint8_t* data, std::size_t length, HeifSize& size) {
    MemoryBytes bytes(data, data ? length : 0);
    return ReadShownSize(bytes, size);
}

bool StartsAsHeif(const std::uint8_t* data, std::size_t length) {
    MemoryBytes bytes(data, data ? length : 0);
    BoxCursor first(bytes, 0, bytes.Size(), 1);
    Box ftyp;
    return first.Next(ftyp) && ftyp.type == FourCc("ftyp") && HasPictureBrand(bytes, ftyp);
}

bool ReadHeifSize(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    HeifSize size;
    if (!ReadHeifSize(path, size)) return false;
    width = size.width;
    height = size.height;
    return true;
}

}  // namespace cximage
