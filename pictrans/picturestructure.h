// A structural read of the picture files that ImageMagick's tool writes:
// whether every part that the file's format declares is there, up to its
// end, read from the bytes without decoding a pixel. A tool that was ended
// or failed half-way leaves a file that begins well and stops short, which
// this finds at a small part of the cost of decoding the whole picture.
#pragma once

#include <cstddef>
#include <string>

enum class PictureStructure {
    Whole,
    // Empty, cut short or damaged after its format's signature, or of no
    // pixels.
    Broken,
    // No signature of a format read here, or a variant not read here (a
    // BMP that holds a JPEG stream).
    NotRead,
};

// The structure of data as the format that its signature names; a picture
// of no width or no height is Broken, whatever else it holds:
//   JPEG: the start, every segment, a frame before the first scan, each
//         scan's coded data up to the marker after it, and the end marker.
//   PNG:  every chunk with a matching CRC, IHDR first, IDAT, and IEND.
//   GIF:  the screen descriptor, the colour tables, the blocks of every
//         frame and of every extension, and the trailer.
//   BMP:  the headers, the declared file size, and the pixel rows (or the
//         declared compressed size) inside the file.
//   TIFF: every directory of the chain, the values its entries point to,
//         and every strip or tile of every page.
PictureStructure ReadPictureStructure(const unsigned char* data, size_t size);

// The same for the file at path (UTF-8), mapped rather than copied; Broken
// when it cannot be opened or is no regular file.
PictureStructure ReadPictureFileStructure(const std::string& path);
