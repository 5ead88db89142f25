// Writes one JPEG file as a one-page PDF through the program's PDF writer.
#pragma once

#include "duilib/UIlib.h"
#include "pictrans/pdfdocument.h"

using DuiLib::CDuiString;

// Results of ConvertJpegToPdf (and of ImageProc::ConvertToPdf).
inline constexpr int kPdfWritten = 0;
inline constexpr int kPdfNotMade = 4;
inline constexpr int kPdfNotOpened = 6;

// Larger JPEG files are not read: the file is held three times in memory.
inline constexpr int kPdfMaxJpegBytes = 1 << 30;

class PdfProc {
public:
    PdfProc();
    ~PdfProc();

    // Writes the JPEG file as the one page of a PDF whose page measures
    // width x height inches: kPdfWritten, kPdfNotMade (the JPEG is empty,
    // unreadable or of unknown size, or memory is short) or kPdfNotOpened
    // (the PDF file could not be opened or written).
    int ConvertJpegToPdf(const CDuiString& jpeg, const CDuiString& pdf, float width, float height);
    // Reads size bytes of the JPEG file at path (UTF-8) and adds them as a
    // colour page; a page that cannot be added is simply missing.
    void AddJpegFile(const char* path, int size, PdfDocument* doc);
    // The pixel size in the baseline frame header of a JFIF file: 1 found,
    // 0 not found. Never reads outside the data.
    static int GetJpegSize(const unsigned char* data, int length, WORD& width, WORD& height);

    // Sizes to declare instead of the JPEG's own when both are non-zero
    // (each cut to 16 bits, as a JPEG frame holds them).
    int m_nForcedWidth;
    int m_nForcedHeight;
};
