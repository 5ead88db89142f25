/*
 * Judges a picture file by walking the parts its format declares, without decoding pixels.
 * ReadPictureFileStructure maps the file and passes the bytes to ReadPictureStructure, which picks
 * one reader by the signature; that reader's answer is final, and no other format is tried after
 * it. All readers go through Bytes, whose number readers check nothing themselves: each read must
 * be covered by an earlier Has. The readers keep a position that moves forward part by part,
 * except in TIFF, where offsets lead anywhere in the file.
 */
#include "pictrans/picturestructure.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_set>

#include "win/handles.h"

namespace {

// Bounds-checked reads: every offset and length comes from the file.
class Bytes {
public:
    // Null data counts as empty whatever size says, so Has then refuses every read of a byte.
    Bytes(const unsigned char* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    size_t size() const { return m_size; }
    const unsigned char* at(size_t offset) const { return m_data + offset; }
    // Whether count bytes from offset lie inside the data; no sum can wrap.
    bool Has(uint64_t offset, uint64_t count) const {
        // The first test keeps the subtraction from wrapping below zero. With 10 bytes, offset 8
        // and count 3 fail as 3 > 2; offset 10 with count 0 passes.
        return offset <= m_size && count <= m_size - offset;
    }
    uint8_t U8(size_t offset) const { return m_data[offset]; }
    uint16_t Be16(size_t offset) const {
        // The bytes 01 02 give 258 here and 513 in Le16.
        return static_cast<uint16_t>(m_data[offset] << 8 | m_data[offset + 1]);
    }
    uint32_t Be32(size_t offset) const {
        // The cast comes before the shift: a 16-bit value would be promoted to a signed int, and
        // its top bit would land in the sign.
        return static_cast<uint32_t>(Be16(offset)) << 16 | Be16(offset + 2);
    }
    uint16_t Le16(size_t offset) const {
        return static_cast<uint16_t>(m_data[offset] | m_data[offset + 1] << 8);
    }
    uint32_t Le32(size_t offset) const {
        return Le16(offset) | static_cast<uint32_t>(Le16(offset + 2)) << 16;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
};

PictureStructure WholeIf(bool whole) {
    return whole ? PictureStructure::Whole : PictureStructure::Broken;
}

// --- JPEG ---------------------------------------------------------------

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
// Like the restarts, this marker stands alone, with no length field after it.
constexpr uint8_t kTemporary = 0x01;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;
// Length, precision, height, width and component count, before three bytes
// per component.
constexpr size_t kFrameHeaderLength = 8;

bool IsRestart(uint8_t code) { return code >= kFirstRestart && code <= kLastRestart; }

// SOF0 to SOF15 less DHT (C4), JPG (C8) and DAC (CC).
bool IsFrame(uint8_t code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// at: the frame segment's length field.
bool IsWholeFrameHeader(const Bytes& b, size_t at, size_t length) {
    // Height lies at +3, width at +5 and the component count at +7. Three components need a length
    // of exactly 8 + 3 * 3 = 17.
    if (length < kFrameHeaderLength) return false;
    const size_t components = b.U8(at + 7);
    return b.Be16(at + 3) > 0 && b.Be16(at + 5) > 0 && components > 0 &&
           length == kFrameHeaderLength + 3 * components;
}

// The position of the marker that ends the coded data from at: the first
// 0xFF that is neither a stuffed 0xFF 0x00, nor a restart, nor a fill byte.
// The size when there is none.
size_t EndOfCodedData(const Bytes& b, size_t at) {
    while (at < b.size()) {
        const void* found = std::memchr(b.at(at), kMarker, b.size() - at);
        if (!found) return b.size();
        at = static_cast<size_t>(static_cast<const unsigned char*>(found) - b.at(0));
        // A 0xFF as the very last byte has no code after it, so it ends nothing.
        if (at + 1 >= b.size()) return b.size();
        // FF 00 and FF D0 are stepped over whole. In FF FF D9 only the first byte is skipped, as
        // the second one begins the marker.
        const uint8_t next = b.U8(at + 1);
        if (next == 0x00 || IsRestart(next))
            at += 2;
        else if (next == kMarker)
            at += 1;
        else
            return at;
    }
    return b.size();
}

bool IsJpeg(const Bytes& b) {
    return b.Has(0, 3) && b.U8(0) == kMarker && b.U8(1) == kStartOfImage && b.U8(2) == kMarker;
}

bool IsWholeJpeg(const Bytes& b) {
    // IsJpeg has checked the two bytes of the start marker. From here on, each pass of the loop
    // begins where a marker must stand.
    size_t at = 2;
    bool frame = false, scan = false;
    for (;;) {
        if (!b.Has(at, 2) || b.U8(at) != kMarker) return false;
        while (b.Has(at + 1, 1) && b.U8(at + 1) == kMarker) ++at;
        // The run of fill bytes may have reached the end of the data, so the code byte is checked
        // again.
        if (!b.Has(at, 2)) return false;
        const uint8_t code = b.U8(at + 1);
        at += 2;
        // Bytes after the end marker are not looked at.
        if (code == kEndOfImage) return frame && scan;
        // A stuffed zero belongs in coded data only. A thumbnail's own start marker does not come
        // here, since it lies inside a segment that is skipped by its length.
        if (code == 0x00 || code == kStartOfImage) return false;
        if (code == kTemporary || IsRestart(code)) continue;
        if (!b.Has(at, 2)) return false;
        const size_t length = b.Be16(at);
        // The length counts its own two bytes, so less than 2 is impossible.
        if (length < 2 || !b.Has(at, length)) return false;
        if (IsFrame(code)) {
            if (!IsWholeFrameHeader(b, at, length)) return false;
            frame = true;
        }
        at += length;
        if (code == kStartOfScan) {
            if (!frame) return false;
            scan = true;
            // This stops on the next marker, which may open another scan, or at the end of the
            // data, where the check at the top of the loop fails. That is how a file cut off
            // inside a scan is found.
            at = EndOfCodedData(b, at);
        }
    }
}

// --- PNG ----------------------------------------------------------------

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The format's own limit of 2^31 - 1, which also keeps length + 4 below within 32 bits.
constexpr uint32_t kMaxPngLength = 0x7FFFFFFF;
constexpr uint32_t kHeaderLength = 13;
// Length, type, CRC.
constexpr size_t kChunkFrame = 12;

bool IsChunkType(const unsigned char* type) {
    return std::all_of(type, type + 4, [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

bool IsPng(const Bytes& b) {
    return b.Has(0, sizeof kPngSignature) &&
           std::memcmp(b.at(0), kPngSignature, sizeof kPngSignature) == 0;
}

bool IsWholePng(const Bytes& b) {
    size_t at = sizeof kPngSignature;
    bool first = true, data = false;
    for (;;) {
        if (!b.Has(at, kChunkFrame)) return false;
        const uint32_t length = b.Be32(at);
        // A chunk is length, type at +4, data at +8 and CRC after the data. IHDR with its 13 bytes
        // takes 25, so the second chunk begins at 8 + 25 = 33. The sum is made in 64 bits so that
        // it cannot wrap.
        if (length > kMaxPngLength || !b.Has(at, kChunkFrame + uint64_t{length})) return false;
        const unsigned char* type = b.at(at + 4);
        if (!IsChunkType(type)) return false;
        // The CRC covers the type and the data but not the length field, hence the 4 added. The
        // inner call gives zlib's starting value.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(length + 4));
        if (crc != b.Be32(at + 8 + length)) return false;
        if (first) {
            // The length is tested before width and height are read, so both reads lie inside the
            // chunk.
            if (std::memcmp(type, "IHDR", 4) != 0 || length != kHeaderLength ||
                b.Be32(at + 8) == 0 || b.Be32(at + 12) == 0)
                return false;
            first = false;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) data = true;
        // Whatever follows IEND is ignored.
        if (std::memcmp(type, "IEND", 4) == 0) return data && length == 0;
        at += kChunkFrame + length;
    }
}

// --- GIF ----------------------------------------------------------------

constexpr size_t kScreenDescriptorEnd = 13;
constexpr size_t kImageDescriptorSize = 9;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kColourTableFlag = 0x80;

// A colour table of the size that flags declare, when they declare one.
size_t ColourTableSize(uint8_t flags) {
    // The low three bits give the number of colours, at three bytes each: flags 0x80 mean 2
    // colours and 6 bytes, 0x87 mean 256 colours and 768 bytes.
    return (flags & kColourTableFlag) ? size_t{3} << ((flags & 7) + 1) : 0;
}

// Skips a sequence of data sub-blocks and its terminator; false when it
// runs past the end.
bool SkipSubBlocks(const Bytes& b, size_t& at) {
    for (;;) {
        if (!b.Has(at, 1)) return false;
        // Each block is a count byte and that many bytes, and a count of 0 ends the sequence: 02
        // xx xx 00 moves at on by 4.
        const size_t count = b.U8(at++);
        if (count == 0) return true;
        if (!b.Has(at, count)) return false;
        at += count;
    }
}

bool IsGif(const Bytes& b) {
    return b.Has(0, 6) &&
           (std::memcmp(b.at(0), "GIF87a", 6) == 0 || std::memcmp(b.at(0), "GIF89a", 6) == 0);
}

bool IsWholeGif(const Bytes& b) {
    // A tool that cannot read its source may still write every block, of a
    // screen and a frame of 0 x 0.
    if (!b.Has(0, kScreenDescriptorEnd) || b.Le16(6) == 0 || b.Le16(8) == 0) return false;
    // The colour table may reach past the end of the data; the check at the top of the loop then
    // fails.
    size_t at = kScreenDescriptorEnd + ColourTableSize(b.U8(10));
    size_t frames = 0;
    for (;;) {
        if (!b.Has(at, 1)) return false;
        const uint8_t block = b.U8(at++);
        if (block == kTrailer) return frames > 0;
        if (block == kImageSeparator) {
            // Left, top, width, height, flags.
            if (!b.Has(at, kImageDescriptorSize) || b.Le16(at + 4) == 0 || b.Le16(at + 6) == 0)
                return false;
            // The flags are the last of the nine descriptor bytes, and a frame's own colour table
            // follows them directly.
            at += kImageDescriptorSize + ColourTableSize(b.U8(at + kImageDescriptorSize - 1));
            // Stepped over unchecked, because SkipSubBlocks checks the position before it reads.
            ++at;  // the LZW code size
            if (!SkipSubBlocks(b, at)) return false;
            ++frames;
        } else if (block == kExtension) {
            // Every kind of extension is a run of sub-blocks after its label, so the label's value
            // does not matter here.
            ++at;  // the label
            if (!SkipSubBlocks(b, at)) return false;
        } else {
            return false;
        }
    }
}

// --- BMP ----------------------------------------------------------------

constexpr size_t kBmpFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;
enum BmpCompression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaFields = 6 };

// The 64-bit sizes hold the unsigned fields of the short header as well as the signed ones of the
// longer headers, and let the lowest 32-bit height be negated. The defaults stand for what the
// short header lacks.
struct BmpHeader {
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = kRgb, imageSize = 0;
};

// "BM" and the size of a header that some writer uses: 12 (OS/2), 40, 52,
// 56, 64 (OS/2 2), 108 or 124.
bool IsBmp(const Bytes& b) {
    // The 18 bytes also cover the file size at 2 and the pixel offset at 10, which ReadBmp reads
    // before any other check.
    if (!b.Has(0, kBmpFileHeader + 4) || b.U8(0) != 'B' || b.U8(1) != 'M') return false;
    static constexpr uint32_t kHeaderSizes[] = {12, 40, 52, 56, 64, 108, 124};
    const uint32_t size = b.Le32(kBmpFileHeader);
    return std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), size) !=
           std::end(kHeaderSizes);
}

bool ReadBmpHeader(const Bytes& b, BmpHeader& h) {
    const uint32_t headerSize = b.Le32(kBmpFileHeader);
    // With the whole header present, the fixed offsets below are covered: the short header's
    // fields end at 26 = 14 + 12, the others at 38, before 14 + 40.
    if (!b.Has(kBmpFileHeader, headerSize)) return false;
    if (headerSize == kCoreHeader) {
        h.width = b.Le16(18);
        h.height = b.Le16(20);
        h.bits = b.Le16(24);
        return true;
    }
    if (headerSize < kInfoHeader) return false;
    // Read as signed, since a negative height is valid and means that the rows run from the top
    // down.
    h.width = static_cast<int32_t>(b.Le32(18));
    h.height = static_cast<int32_t>(b.Le32(22));
    h.bits = b.Le16(28);
    h.compression = b.Le32(30);
    h.imageSize = b.Le32(34);
    return true;
}

PictureStructure ReadBmp(const Bytes& b) {
    BmpHeader h;
    const uint32_t fileSize = b.Le32(2), pixels = b.Le32(10);
    // The pixel offset must not pass the end, or the room computed below would wrap. A file longer
    // than it declares is accepted.
    if (!ReadBmpHeader(b, h) || fileSize > b.size() || !b.Has(pixels, 0) || h.width <= 0 ||
        h.height == 0)
        return PictureStructure::Broken;
    const uint64_t room = b.size() - pixels;
    const uint64_t rows = static_cast<uint64_t>(h.height < 0 ? -h.height : h.height);
    switch (h.compression) {
        case kRgb:
        case kBitFields:
        case kAlphaFields: {
            if (h.bits == 0 || h.bits > 32) return PictureStructure::Broken;
            // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
            // words, 12 bytes.
            const uint64_t stride = (static_cast<uint64_t>(h.width) * h.bits + 31) / 32 * 4;
            // Dividing avoids a product of stride and rows that could overflow. With 100 bytes of
            // room and 10 rows, a stride of 12 fails as 12 > 10. The height is not 0 here.
            return WholeIf(stride <= room / rows);
        }
        case kRle8:
        case kRle4:
            // The length of run-length coded rows depends on the picture, so the declared size is
            // all there is to check; a size of 0 is refused.
            return WholeIf(h.imageSize > 0 && h.imageSize <= room);
        default:
            return PictureStructure::NotRead;
    }
}

// --- TIFF ---------------------------------------------------------------

constexpr size_t kEntrySize = 12;
constexpr size_t kMaxPages = 65536;
enum TiffTag : uint16_t {
    kImageWidth = 256,
    kImageLength = 257,
    kStripOffsets = 273,
    kStripByteCounts = 279,
    kTileOffsets = 324,
    kTileByteCounts = 325,
};

class Tiff {
public:
    // Keeps a reference to the Bytes, which must outlive it, and reads the first byte unchecked,
    // so the caller must know that there is one.
    explicit Tiff(const Bytes& b) : m_b(b), m_little(b.U8(0) == 'I') {}

    uint16_t U16(size_t at) const { return m_little ? m_b.Le16(at) : m_b.Be16(at); }
    uint32_t U32(size_t at) const { return m_little ? m_b.Le32(at) : m_b.Be32(at); }

    struct Entry {
        uint16_t type = 0;
        uint32_t count = 0;
        size_t values = 0;  // where the values lie
    };

    // The entry at, with its values inside the data; false otherwise.
    bool ReadEntry(size_t at, Entry& e) const {
        // An entry is tag, type at +2, count at +4 and the value field at +8; the caller must have
        // checked its 12 bytes.
        e.type = U16(at + 2);
        e.count = U32(at + 4);
        const uint64_t bytes = uint64_t{e.count} * TypeSize(e.type);
        // Values of up to four bytes lie in the entry itself, longer ones where its field points:
        // two SHORTs stay inside, three take 6 bytes elsewhere.
        e.values = bytes > 4 ? U32(at + 8) : at + 8;
        return m_b.Has(e.values, bytes);
    }

    // Value i of a SHORT or LONG entry; false for other types.
    bool Value(const Entry& e, size_t i, uint32_t& v) const {
        // Unchecked: i must be below the count of an entry that ReadEntry has accepted.
        if (e.type == kShort)
            v = U16(e.values + 2 * i);
        else if (e.type == kLong)
            v = U32(e.values + 4 * i);
        else
            return false;
        return true;
    }

    const Bytes& bytes() const { return m_b; }

private:
    static constexpr uint16_t kShort = 3;
    static constexpr uint16_t kLong = 4;
    // A type unknown to readers, which they skip, counts no bytes.
    static uint64_t TypeSize(uint16_t type) {
        // Indexed by type code: kShort gives 2 bytes, kLong 4. A code past the table gives 0, so
        // ReadEntry passes such an entry and Value refuses it.
        static constexpr uint8_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
        return type < sizeof kSizes ? kSizes[type] : 0;
    }

    const Bytes& m_b;
    bool m_little;
};

// Every strip (or tile) that the offsets and counts declare lies inside the
// data.
bool HasAllParts(const Tiff& t, const Tiff::Entry& offsets, const Tiff::Entry& counts) {
    // An entry that the directory lacks keeps its default count of 0 and fails here.
    if (offsets.count == 0 || offsets.count != counts.count) return false;
    for (size_t i = 0; i < offsets.count; ++i) {
        uint32_t offset = 0, count = 0;
        if (!t.Value(offsets, i, offset) || !t.Value(counts, i, count) ||
            !t.bytes().Has(offset, count))
            return false;
    }
    return true;
}

// A width or length entry of one value above 0.
bool HasPixels(const Tiff& t, const Tiff::Entry& e) {
    uint32_t v = 0;
    return e.count > 0 && t.Value(e, 0, v) && v > 0;
}

// The directory at at; next becomes the offset of the one after it.
bool IsWholeDirectory(const Tiff& t, size_t at, uint32_t& next) {
    const Bytes& b = t.bytes();
    if (!b.Has(at, 2)) return false;
    const size_t entries = t.U16(at);
    // Two entries need 2 * 12 bytes and 4 more for the next directory's offset. The 16-bit entry
    // count keeps the product small.
    if (!b.Has(at + 2, entries * kEntrySize + 4)) return false;
    Tiff::Entry offsets, counts, found;
    bool width = false, length = false;
    for (size_t i = 0; i < entries; ++i) {
        const size_t entry = at + 2 + i * kEntrySize;
        // This holds for tags of no interest here too: values outside the data make the whole
        // directory fail.
        if (!t.ReadEntry(entry, found)) return false;
        switch (t.U16(entry)) {
            case kImageWidth:
                width = HasPixels(t, found);
                break;
            case kImageLength:
                length = HasPixels(t, found);
                break;
            case kStripOffsets:
            case kTileOffsets:
                // Strips and tiles share one pair of variables, so a page is checked the same way
                // whichever it uses.
                offsets = found;
                break;
            case kStripByteCounts:
            case kTileByteCounts:
                counts = found;
                break;
            default:
                break;
        }
    }
    next = t.U32(at + 2 + entries * kEntrySize);
    return width && length && HasAllParts(t, offsets, counts);
}

// "II" or "MM" and 42 in that byte order.
bool IsTiff(const Bytes& b) {
    return b.Has(0, 4) && ((b.U8(0) == 'I' && b.U8(1) == 'I' && b.U8(2) == 42 && b.U8(3) == 0) ||
                           (b.U8(0) == 'M' && b.U8(1) == 'M' && b.U8(2) == 0 && b.U8(3) == 42));
}

PictureStructure ReadTiff(const Bytes& b) {
    // The header is the byte order, the number 42 and, at 4, the first directory's offset.
    if (!b.Has(0, 8)) return PictureStructure::Broken;
    const Tiff t(b);
    std::unordered_set<uint32_t> seen;
    uint32_t at = t.U32(4);
    if (at == 0) return PictureStructure::Broken;
    while (at != 0) {
        // A chain that comes back to a directory would never end.
        if (seen.size() >= kMaxPages || !seen.insert(at).second) return PictureStructure::Broken;
        // The position goes in by value, so writing the next offset into the same variable does
        // not disturb the read. An offset of 0 ends the chain.
        if (!IsWholeDirectory(t, at, at)) return PictureStructure::Broken;
    }
    return PictureStructure::Whole;
}

// --- Dispatch -----------------------------------------------------------

// The file's bytes, mapped read-only for as long as this lives.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        // The descriptor closes when the constructor returns, but the mapping stays valid without
        // it. A path whose last part is a symbolic link is refused.
        const win::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        struct stat st {};
        if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        m_size = static_cast<size_t>(st.st_size);
        // mmap refuses a length of 0, so an empty file is marked as read without data, and
        // ReadPictureStructure then finds it Broken.
        if (m_size == 0) {
            m_ok = true;
            return;
        }
        void* map = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
        if (map == MAP_FAILED) return;
        m_data = static_cast<const unsigned char*>(map);
        m_ok = true;
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (m_data) munmap(const_cast<unsigned char*>(m_data), m_size);
    }

    // False when the file could not be opened or mapped, or is no regular
    // file.
    bool ok() const { return m_ok; }
    const unsigned char* data() const { return m_data; }
    // m_size is set before the mapping is tried, so it counts only once there is data.
    size_t size() const { return m_data ? m_size : 0; }

private:
    bool m_ok = false;
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
};

}  // namespace

PictureStructure ReadPictureStructure(const unsigned char* data, size_t size) {
    const Bytes b(data, size);
    // This also catches null data, which Bytes has turned into a size of 0.
    if (b.size() == 0) return PictureStructure::Broken;
    if (IsJpeg(b)) return WholeIf(IsWholeJpeg(b));
    if (IsPng(b)) return WholeIf(IsWholePng(b));
    if (IsGif(b)) return WholeIf(IsWholeGif(b));
    if (IsBmp(b)) return ReadBmp(b);
    if (IsTiff(b)) return ReadTiff(b);
    return PictureStructure::NotRead;
}

PictureStructure ReadPictureFileStructure(const std::string& path) {
    const MappedFile file(path);
    if (!file.ok()) return PictureStructure::Broken;
    // Only a pointer is passed on, so file must stay alive until the answer is there.
    return ReadPictureStructure(file.data(), file.size());
}
