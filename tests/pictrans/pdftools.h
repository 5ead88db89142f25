// Independent readers for the PDF files the tests make, and the encoder that
// makes their JPEG sources: Debian's qpdf, poppler and ImageMagick.
#pragma once

#include <string>
#include <vector>

// Runs a shell command; its exit status (-1 when it did not run normally).
int RunCommand(const std::string& command);
// The text in single quotes for the shell.
std::string ShellQuote(const std::string& text);

// Writes a JPEG with ImageMagick's convert: `source` is convert's input
// (e.g. "xc:red" or "gradient:red-blue"), `geometry` e.g. "64x48".
bool MakeJpeg(const std::string& path, const std::string& geometry, const std::string& source,
              const std::string& extraOptions = "");

// qpdf --check finds neither errors nor warnings.
bool PassesQpdfCheck(const std::string& pdf);

// A page rendered by pdftoppm at 72 dots per inch, one RGB triple per pixel.
struct RenderedPage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // The colour at (x, y) as 0xRRGGBB.
    unsigned Pixel(int x, int y) const;
};
// The first page of the PDF; empty (0 x 0) when pdftoppm fails.
RenderedPage RenderFirstPage(const std::string& pdf);

// Colours within `tolerance` per channel.
bool NearColour(unsigned actual, unsigned expected, int tolerance = 24);
