// Recognising a file's format from its bytes alone: the name plays no part.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cximage/codecs.h"
#include "cximage/cximage.h"
#include "cximage/heifsize.h"
#include "win/handles.h"

namespace cximage {

namespace {

constexpr std::size_t kHeadSize = 64;

struct Head {
    std::array<unsigned char, kHeadSize> bytes{};
    std::size_t size = 0;  // bytes read into `bytes`
    std::uint64_t fileSize = 0;
    std::array<unsigned char, 18> tail{};  // the last 18 bytes, when the file has them

    bool StartsWith(std::string_view magic) const {
        return size >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
    }
};

bool ReadHead(const std::string& path, Head& head) {
    // Opened without waiting, so that a pipe cannot hold the caller.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    win::UniqueFile file(fd >= 0 ? fdopen(fd, "rb") : nullptr);
    if (!file) {
        if (fd >= 0) close(fd);
        return false;
    }
    struct stat st {};
    if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    head.fileSize = static_cast<std::uint64_t>(st.st_size);
    head.size = std::fread(head.bytes.data(), 1, head.bytes.size(), file.get());
    if (head.fileSize >= head.tail.size() &&
        std::fseek(file.get(), -static_cast<long>(head.tail.size()), SEEK_END) == 0 &&
        std::fread(head.tail.data(), 1, head.tail.size(), file.get()) != head.tail.size())
        head.tail.fill(0);
    return true;
}

// WBMP has no signature: type 0, fixed header 0, two multi-byte integers,
// then exactly one bit per pixel, rows padded to bytes.
bool LooksLikeWbmp(const Head& head) {
    if (head.size < 4 || head.bytes[0] != 0 || head.bytes[1] != 0) return false;
    std::size_t pos = 2;
    std::uint64_t dims[2] = {};
    for (auto& dim : dims) {
        int count = 0;
        unsigned char b = 0;
        do {
            if (pos >= head.size || ++count > 4) return false;
            b = head.bytes[pos++];
            dim = (dim << 7) | (b & 0x7F);
        } while (b & 0x80);
        if (dim == 0) return false;
    }
    return head.fileSize == pos + (dims[0] + 7) / 8 * dims[1];
}

// TGA has a signature only in its version 2 footer; older files are judged
// by a header whose fields all hold values the format allows.
bool LooksLikeTga(const Head& head) {
    if (std::memcmp(head.tail.data(), "TRUEVISION-XFILE.", 17) == 0) return true;
    if (head.size < 18) return false;
    const auto* h = head.bytes.data();
    unsigned mapType = h[1], type = h[2], depth = h[16];
    bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    bool mapOk = mapType == 0 || (mapType == 1 && (type == 1 || type == 9));
    bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    unsigned width = h[12] | (h[13] << 8), height = h[14] | (h[15] << 8);
    return typeOk && mapOk && depthOk && width > 0 && height > 0 && (h[17] & 0xC0) == 0;
}

// Icons and cursors: a cursor's "\0\0\2\0" is also how a plain TGA
// starts, so the first directory entry must describe an image that lies
// inside the file.
bool LooksLikeIconDirectory(const Head& head) {
    using namespace std::string_view_literals;
    if (!head.StartsWith("\0\0\x01\0"sv) && !head.StartsWith("\0\0\x02\0"sv)) return false;
    if (head.size < 22) return false;
    const auto* h = head.bytes.data();
    unsigned count = h[4] | h[5] << 8;
    std::uint64_t bytes = h[14] | h[15] << 8 | h[16] << 16 | std::uint64_t{h[17]} << 24;
    std::uint64_t offset = h[18] | h[19] << 8 | h[20] << 16 | std::uint64_t{h[21]} << 24;
    return count > 0 && h[9] == 0 && bytes > 0 && offset >= 6 + 16ull * count &&
           offset + bytes <= head.fileSize;
}

unsigned DetectBySignature(const Head& head) {
    using namespace std::string_view_literals;
    if (head.StartsWith("\xFF\xD8\xFF"sv)) return CXIMAGE_FORMAT_JPG;
    if (head.StartsWith("\x89PNG\r\n\x1A\n"sv)) return CXIMAGE_FORMAT_PNG;
    if (head.StartsWith("GIF87a"sv) || head.StartsWith("GIF89a"sv)) return CXIMAGE_FORMAT_GIF;
    if (head.StartsWith("II*\0"sv) || head.StartsWith("MM\0*"sv) || head.StartsWith("II+\0"sv) ||
        head.StartsWith("MM\0+"sv))
        return CXIMAGE_FORMAT_TIF;
    if (head.StartsWith("8BPS\0\x01"sv) || head.StartsWith("8BPS\0\x02"sv))
        return CXIMAGE_FORMAT_PSD;
    if (head.StartsWith("BM"sv)) return CXIMAGE_FORMAT_BMP;
    if (head.StartsWith("\0\0\0\x0CjP  \r\n\x87\n"sv)) return CXIMAGE_FORMAT_JP2;
    if (head.StartsWith("\xFF\x4F\xFF\x51"sv)) return CXIMAGE_FORMAT_JPC;
    if (head.StartsWith("\x8AMNG\r\n\x1A\n"sv)) return CXIMAGE_FORMAT_MNG;
    if (head.StartsWith("\x59\xA6\x6A\x95"sv)) return CXIMAGE_FORMAT_RAS;
    if (head.StartsWith("PG ML"sv) || head.StartsWith("PG LM"sv)) return CXIMAGE_FORMAT_PGX;
    if (head.StartsWith("\xD7\xCD\xC6\x9A"sv) || head.StartsWith("\x01\0\x09\0"sv) ||
        head.StartsWith("\x02\0\x09\0"sv))
        return CXIMAGE_FORMAT_WMF;
    if (LooksLikeIconDirectory(head)) return CXIMAGE_FORMAT_ICO;
    if (head.StartsWith("FUJIFILMCCD-RAW"sv)) return CXIMAGE_FORMAT_RAW;
    if (head.size >= 3 && head.bytes[0] == 'P' && head.bytes[1] >= '1' && head.bytes[1] <= '7' &&
        std::strchr(" \t\r\n", head.bytes[2]))
        return CXIMAGE_FORMAT_PNM;
    if (head.fileSize >= 128 && head.bytes[0] == 0x0A && head.bytes[1] <= 5 && head.bytes[2] <= 1)
        return CXIMAGE_FORMAT_PCX;
    return CXIMAGE_FORMAT_UNKNOWN;
}

// A TIFF is a camera's raw file when LibRaw takes it and libtiff's first
// directory is not a whole picture (a preview, a colour-filter mosaic, data
// that libtiff cannot decode), or when it is Canon's CR2, whose first
// directory holds the camera's JPEG. A plain TIFF that merely names a
// camera maker is read by libtiff.
bool IsCameraRawTiff(const std::string& path, const Head& head) {
    if (!IsCameraRaw(path)) return false;
    std::uint32_t width = 0, height = 0;
    return (head.size >= 10 && head.bytes[8] == 'C' && head.bytes[9] == 'R') ||
           !ReadPlainTiffSize(path, width, height);
}

}  // namespace

unsigned DetectFormat(const std::string& path) {
    Head head;
    if (!ReadHead(path, head) || head.size == 0) return CXIMAGE_FORMAT_UNKNOWN;
    // Most cameras' raw files are TIFF inside, others have signatures of
    // their own: LibRaw tells.
    unsigned format = DetectBySignature(head);
    if (format == CXIMAGE_FORMAT_TIF && IsCameraRawTiff(path, head)) return CXIMAGE_FORMAT_RAW;
    if (format != CXIMAGE_FORMAT_UNKNOWN) return format;
    // HEIF has no format number in the kit; asking LibRaw about such a
    // file would cost more than reading its size.
    if (StartsAsHeif(head.bytes.data(), head.size)) return CXIMAGE_FORMAT_UNKNOWN;
    if (LooksLikeWbmp(head)) return CXIMAGE_FORMAT_WBMP;
    if (LooksLikeTga(head)) return CXIMAGE_FORMAT_TGA;
    return IsCameraRaw(path) ? CXIMAGE_FORMAT_RAW : CXIMAGE_FORMAT_UNKNOWN;
}

}  // namespace cximage
