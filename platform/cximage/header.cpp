// A picture's size from its file's header alone, without decoding a pixel:
// a few small reads per file, for the file list that shows one size per row;
// and how a TIFF or PSD stores its colours, for the conversion routes.
// Each answer is the size that loading gives: the first GIF frame, an
// icon's first image, a photo turned as its orientation says.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "cximage/codecs.h"
#include "cximage/cximage.h"
#include "cximage/orientation.h"

namespace cximage {

namespace {

// Reads at given offsets of one open regular file.
class HeaderFile {
public:
    explicit HeaderFile(const std::string& path)
        : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat st {};
        if (m_fd >= 0 && fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode))
            m_size = static_cast<std::uint64_t>(st.st_size);
        else
            Close();
    }
    ~HeaderFile() { Close(); }
    HeaderFile(const HeaderFile&) = delete;
    HeaderFile& operator=(const HeaderFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    std::uint64_t Size() const { return m_size; }
    bool Read(std::uint64_t at, void* buffer, std::size_t n) const {
        return m_fd >= 0 && at <= m_size && n <= m_size - at &&
               pread(m_fd, buffer, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
    }
    template <std::size_t N>
    bool Read(std::uint64_t at, std::array<std::uint8_t, N>& bytes) const {
        return Read(at, bytes.data(), N);
    }

private:
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    int m_fd;
    std::uint64_t m_size = 0;
};

std::uint32_t Be16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }
std::uint32_t Le16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[1] << 8 | p[0]); }
std::uint32_t Be32(const std::uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p + 2) << 16 | Le16(p); }

// Photoshop's colour modes that ImageMagick keeps outside RGB.
constexpr std::uint32_t kPsdCmyk = 4;
constexpr std::uint32_t kPsdMultichannel = 7;
constexpr std::uint32_t kPsdLab = 9;

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

bool IsStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool JpegSize(const HeaderFile& f, Size& size) {
    constexpr std::string_view kExifId{"Exif\0\0", 6};
    int orientation = kOrientationNormal;
    std::uint64_t at = 2;
    std::array<std::uint8_t, 4> segment{};
    while (f.Read(at, segment)) {
        if (segment[0] != 0xFF) return false;
        const std::uint8_t marker = segment[1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // no frame before the data
        const std::uint32_t length = Be16(&segment[2]);
        if (length < 2) return false;
        if (IsStartOfFrame(marker)) {
            std::array<std::uint8_t, 5> frame{};  // precision, height, width
            if (!f.Read(at + 4, frame)) return false;
            size = {Be16(&frame[3]), Be16(&frame[1])};
            if (OrientationSwapsSides(orientation)) std::swap(size.width, size.height);
            return true;
        }
        if (marker == 0xE1 && orientation == kOrientationNormal && length > 2 + kExifId.size()) {
            std::vector<std::uint8_t> app(length - 2);
            if (f.Read(at + 4, app.data(), app.size()) &&
                std::memcmp(app.data(), kExifId.data(), kExifId.size()) == 0)
                orientation =
                    ExifOrientation(app.data() + kExifId.size(), app.size() - kExifId.size());
        }
        at += 2 + length;
    }
    return false;
}

// PNG's IHDR and MNG's MHDR: the first chunk after the signature, which
// begins with the width and the height.
bool FirstChunkSize(const HeaderFile& f, const char* type, Size& size) {
    std::array<std::uint8_t, 16> chunk{};  // length, type, width, height
    if (!f.Read(8, chunk) || std::memcmp(&chunk[4], type, 4) != 0) return false;
    size = {Be32(&chunk[8]), Be32(&chunk[12])};
    return true;
}

// The first frame's own size, as the decoder reads it.
bool GifSize(const HeaderFile& f, Size& size) {
    std::array<std::uint8_t, 13> screen{};
    if (!f.Read(0, screen)) return false;
    std::uint64_t at = 13;
    if (screen[10] & 0x80) at += 3u << ((screen[10] & 7) + 1);
    std::array<std::uint8_t, 1> byte{};
    while (f.Read(at, byte)) {
        if (byte[0] == ',') {
            std::array<std::uint8_t, 9> frame{};
            if (!f.Read(at + 1, frame)) return false;
            size = {Le16(&frame[4]), Le16(&frame[6])};
            return true;
        }
        if (byte[0] != '!') return false;
        at += 2;  // introducer and label, then sub-blocks up to an empty one
        while (f.Read(at, byte) && byte[0] != 0) at += 1 + byte[0];
        ++at;
    }
    return false;
}

bool BmpSize(const HeaderFile& f, Size& size) {
    std::array<std::uint8_t, 26> head{};
    if (!f.Read(0, head)) return false;
    if (Le32(&head[14]) == 12) {  // OS/2 core header: 16-bit sides
        size = {Le16(&head[18]), Le16(&head[20])};
        return true;
    }
    // A negative height marks rows stored top down.
    auto height = static_cast<std::int32_t>(Le32(&head[22]));
    auto width = static_cast<std::int32_t>(Le32(&head[18]));
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    size = {static_cast<std::uint32_t>(width),
            static_cast<std::uint32_t>(height < 0 ? -height : height)};
    return true;
}

// Icons and cursors: the first image of the directory, whose own header
// holds its size when it is a PNG. For a bitmap the loader (ImageMagick's
// icon reader) takes each side from the directory unless the bitmap's own
// header, its height counting the mask's rows too and each side cut to a
// byte as the directory's are, says less; 0 stands for 256.
bool IconSize(const HeaderFile& f, Size& size) {
    std::array<std::uint8_t, 22> head{};  // directory head and first entry
    if (!f.Read(0, head) || Le16(&head[4]) == 0) return false;
    std::array<std::uint8_t, 24> image{};
    if (f.Read(Le32(&head[18]), image) && std::memcmp(image.data(), "\x89PNG", 4) == 0) {
        size = {Be32(&image[16]), Be32(&image[20])};
        return true;
    }
    std::uint32_t width = head[6], height = head[7];
    std::array<std::uint8_t, 12> bitmap{};  // header size, width, height
    if (f.Read(Le32(&head[18]), bitmap)) {
        auto own = [&](std::size_t at, int share) {
            return static_cast<std::uint8_t>(static_cast<std::int32_t>(Le32(&bitmap[at])) / share);
        };
        width = std::min<std::uint32_t>(width, own(4, 1));
        height = std::min<std::uint32_t>(height, own(8, 2));
    }
    size = {width ? width : 256u, height ? height : 256u};
    return true;
}

bool TgaSize(const HeaderFile& f, Size& size) {
    std::array<std::uint8_t, 18> head{};
    if (!f.Read(0, head)) return false;
    size = {Le16(&head[12]), Le16(&head[14])};
    return true;
}

bool PcxSize(const HeaderFile& f, Size& size) {
    std::array<std::uint8_t, 12> head{};
    if (!f.Read(0, head)) return false;
    std::uint32_t x0 = Le16(&head[4]), y0 = Le16(&head[6]), x1 = Le16(&head[8]),
                  y1 = Le16(&head[10]);
    if (x1 < x0 || y1 < y0) return false;
    size = {x1 - x0 + 1, y1 - y0 + 1};
    return true;
}

bool WbmpSize(const HeaderFile& f, Size& size) {
    std::array<std::uint8_t, 12> head{};
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(f.Size(), head.size()));
    if (!f.Read(0, head.data(), n)) return false;
    std::size_t at = 2;
    std::uint32_t sides[2] = {};
    for (auto& side : sides) {
        std::uint8_t b = 0;
        do {
            if (at >= n) return false;
            b = head[at++];
            side = (side << 7) | (b & 0x7F);
        } while (b & 0x80);
    }
    size = {sides[0], sides[1]};
    return true;
}

// JP2: the image header box inside the header box. The code stream's SIZ
// segment gives the same for a bare code stream.
bool Jp2Size(const HeaderFile& f, Size& size) {
    std::uint64_t at = 0, end = f.Size();
    std::array<std::uint8_t, 8> box{};
    while (at < end && f.Read(at, box)) {
        std::uint64_t length = Be32(&box[0]);
        std::uint64_t header = 8;
        if (length == 1) {
            std::array<std::uint8_t, 8> large{};
            if (!f.Read(at + 8, large)) return false;
            length = std::uint64_t{Be32(&large[0])} << 32 | Be32(&large[4]);
            header = 16;
        } else if (length == 0) {
            length = end - at;
        }
        if (length < header) return false;
        if (std::memcmp(&box[4], "jp2h", 4) == 0) {  // a super box: look inside
            at += header;
            end = std::min(end, at + length - header);
            continue;
        }
        if (std::memcmp(&box[4], "ihdr", 4) == 0) {
            std::array<std::uint8_t, 8> ihdr{};  // height, width
            if (!f.Read(at + header, ihdr)) return false;
            size = {Be32(&ihdr[4]), Be32(&ihdr[0])};
            return true;
        }
        at += length;
    }
    return false;
}

bool JpcSize(const HeaderFile& f, Size& size) {
    std::array<std::uint8_t, 24> siz{};  // marker, length, capabilities, sizes
    if (!f.Read(2, siz) || siz[0] != 0xFF || siz[1] != 0x51) return false;
    std::uint32_t x1 = Be32(&siz[6]), y1 = Be32(&siz[10]), x0 = Be32(&siz[14]), y0 = Be32(&siz[18]);
    if (x1 <= x0 || y1 <= y0) return false;
    size = {x1 - x0, y1 - y0};
    return true;
}

// The text header of PNM ("P6 640 480 255", comments after "#"), PAM
// ("WIDTH 640" lines) and PGX ("PG ML + 8 640 480").
bool TextHeaderSize(const HeaderFile& f, unsigned format, Size& size) {
    std::array<char, 512> text{};
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(f.Size(), text.size() - 1));
    if (!f.Read(0, text.data(), n)) return false;
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '#' && format == CXIMAGE_FORMAT_PNM) {
            while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
            c = ' ';
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
            if (words.size() > 16) break;
        } else {
            word += c;
        }
    }
    auto number = [](const std::string& w, std::uint32_t& out) {
        if (w.empty() || w.size() > 9 || w.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = static_cast<std::uint32_t>(std::stoul(w));
        return true;
    };
    if (format == CXIMAGE_FORMAT_PGX) {
        // "PG", the byte order, an optional sign, the depth, the sides; the
        // sign may stand alone or before the depth.
        std::size_t i = 2;
        if (i < words.size() && (words[i] == "+" || words[i] == "-")) ++i;
        return i + 2 < words.size() && number(words[i + 1], size.width) &&
               number(words[i + 2], size.height);
    }
    if (!words.empty() && words[0] == "P7") {
        for (std::size_t i = 1; i + 1 < words.size(); ++i) {
            if (words[i] == "WIDTH") number(words[i + 1], size.width);
            if (words[i] == "HEIGHT") number(words[i + 1], size.height);
        }
        return size.width && size.height;
    }
    return words.size() >= 3 && number(words[1], size.width) && number(words[2], size.height);
}

bool SunSize(const HeaderFile& f, Size& size) {
    std::array<std::uint8_t, 12> head{};
    if (!f.Read(0, head)) return false;
    size = {Be32(&head[4]), Be32(&head[8])};
    return true;
}

bool PsdSize(const HeaderFile& f, Size& size) {
    std::array<std::uint8_t, 22> head{};
    if (!f.Read(0, head)) return false;
    size = {Be32(&head[18]), Be32(&head[14])};
    return true;
}

// A length field of a PSD section: 4 bytes, 8 in a large document.
bool PsdLength(const HeaderFile& f, std::uint64_t at, bool large, std::uint64_t& length) {
    std::array<std::uint8_t, 8> bytes{};
    if (!f.Read(at, bytes.data(), large ? 8 : 4)) return false;
    length = large ? std::uint64_t{Be32(&bytes[0])} << 32 | Be32(&bytes[4]) : Be32(&bytes[0]);
    return true;
}

bool PsdStoresAlphaOutsideRgb(const HeaderFile& f) {
    std::array<std::uint8_t, 26> head{};
    if (!f.Read(0, head) || std::memcmp(head.data(), "8BPS", 4) != 0) return false;
    const bool large = Be16(&head[4]) == 2;
    const std::uint32_t channels = Be16(&head[12]);
    std::uint32_t colours = 0;
    switch (Be16(&head[24])) {
        case kPsdCmyk:
            colours = 4;
            break;
        case kPsdLab:
            colours = 3;
            break;
        case kPsdMultichannel:
            colours = channels;
            break;
        default:
            return false;
    }
    // A channel beyond the colours is the merged picture's alpha.
    if (channels > colours) return true;
    // Past the colour mode data and the image resources lie the layers,
    // each of which ImageMagick reads as a picture with its transparency.
    std::uint64_t at = head.size();
    for (int section = 0; section < 2; ++section) {
        std::uint64_t length = 0;
        if (!PsdLength(f, at, false, length)) return false;
        at += 4 + length;
    }
    std::uint64_t layersAndMasks = 0, layers = 0;
    const std::uint64_t lengthBytes = large ? 8 : 4;
    if (!PsdLength(f, at, large, layersAndMasks) || layersAndMasks == 0) return false;
    at += lengthBytes;
    if (!PsdLength(f, at, large, layers) || layers < 2) return false;
    std::array<std::uint8_t, 2> count{};
    // A negative count says that the merged picture's transparency is the
    // first alpha channel: layers either way.
    return f.Read(at + lengthBytes, count) && Be16(count.data()) != 0;
}

bool SizeOfFormat(unsigned format, const std::string& path, Size& size) {
    HeaderFile f(path);
    if (!f.IsOpen()) return false;
    switch (format) {
        case CXIMAGE_FORMAT_JPG:
            return JpegSize(f, size);
        case CXIMAGE_FORMAT_PNG:
            return FirstChunkSize(f, "IHDR", size);
        case CXIMAGE_FORMAT_GIF:
            return GifSize(f, size);
        case CXIMAGE_FORMAT_BMP:
            return BmpSize(f, size);
        case CXIMAGE_FORMAT_ICO:
            return IconSize(f, size);
        case CXIMAGE_FORMAT_TGA:
            return TgaSize(f, size);
        case CXIMAGE_FORMAT_PCX:
            return PcxSize(f, size);
        case CXIMAGE_FORMAT_WBMP:
            return WbmpSize(f, size);
        case CXIMAGE_FORMAT_JP2:
            return Jp2Size(f, size);
        case CXIMAGE_FORMAT_JPC:
            return JpcSize(f, size);
        case CXIMAGE_FORMAT_PGX:
        case CXIMAGE_FORMAT_PNM:
            return TextHeaderSize(f, format, size);
        case CXIMAGE_FORMAT_RAS:
            return SunSize(f, size);
        case CXIMAGE_FORMAT_MNG:
            return FirstChunkSize(f, "MHDR", size);
        case CXIMAGE_FORMAT_PSD:
            return PsdSize(f, size);
        case CXIMAGE_FORMAT_TIF:
            return ReadTiffSize(path, size.width, size.height);
        case CXIMAGE_FORMAT_RAW:
            return ReadRawSize(path, size.width, size.height);
        case CXIMAGE_FORMAT_WMF:
            return PingMagick(format, path, size.width, size.height);
        default:
            return false;
    }
}

}  // namespace

bool ReadPictureSize(const std::string& path, unsigned format, std::uint32_t& width,
                     std::uint32_t& height) {
    // Only regular files: the libraries' readers would wait on a pipe.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    Size size;
    if (format == CXIMAGE_FORMAT_UNKNOWN) format = DetectFormat(path);
    bool found = format != CXIMAGE_FORMAT_UNKNOWN ? SizeOfFormat(format, path, size)
                                                  : ReadHeifSize(path, size.width, size.height);
    if (!found || size.width == 0 || size.height == 0) return false;
    width = size.width;
    height = size.height;
    return true;
}

bool StoresAlphaOutsideRgb(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    switch (DetectFormat(path)) {
        case CXIMAGE_FORMAT_TIF:
            return TiffStoresAlphaOutsideRgb(path);
        case CXIMAGE_FORMAT_PSD: {
            HeaderFile f(path);
            return f.IsOpen() && PsdStoresAlphaOutsideRgb(f);
        }
        default:
            return false;
    }
}

}  // namespace cximage
