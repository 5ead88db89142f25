// Pictures for the PDF tests and independent readers of the PDF files they
// make: ImageMagick's convert, Debian's qpdf and poppler.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/magickcli.h"

// Writes a width x height JPEG whose left half is red and right half blue;
// options go to convert before the output name.
bool MakeHalvesJpeg(const std::string& path, int width, int height,
                    const std::vector<std::string>& options = {});

// qpdf --check finds neither errors nor warnings.
bool PassesQpdfCheck(const std::string& pdf);

// The PDF passes qpdf, and pdftoppm renders its first page at 72 dots per
// inch as width x height pixels, left (0xRRGGBB) on the left and right on the
// right: the halves picture covers the whole page.
testing::AssertionResult ShowsHalvesPage(const std::string& pdf, int width, int height,
                                         unsigned left = 0xFF0000, unsigned right = 0x0000FF);

// The first picture that the PDF's first page holds, as poppler's pdfimages
// decodes it; empty when there is none.
DecodedImage FirstPdfImage(const std::string& pdf);
