// Independent readers for the PDF files the tests make: Debian's qpdf and
// poppler.
#pragma once

#include <string>
#include <vector>

// Runs a shell command; its exit status (-1 when it did not run normally).
int RunCommand(const std::string& command);
// The text in single quotes for the shell.
std::string ShellQuote(const std::string& text);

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
