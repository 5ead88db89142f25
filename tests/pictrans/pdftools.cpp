/*
 * Makes the red and blue test JPEG with convert and examines PDFs by running command-line tools
 * and reading what they write. ShowsHalvesPage goes from cheap to costly: qpdf's check, then a
 * rendering by pdftoppm, then its size, and last one pixel from each half. Intermediate files go
 * to a scratch folder local to each call, so results are read into memory before returning.
 */
#include "pdftools.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "support/capture.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"

namespace {

// A page rendered by pdftoppm, one RGB triple per pixel.
struct RenderedPage {
    int width = 0;
    int height = 0;
    std::string rgb;

    // The colour at (x, y) as 0xRRGGBB.
    unsigned Pixel(int x, int y) const {
        // Rows are packed without padding: in a page 612 wide, (153, 229) starts at (229 x 612 +
        // 153) x 3 = 420903. The caller must keep x and y inside the page.
        size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        auto at = [&](size_t k) {
            // Going through unsigned char stops a signed char of 0xFF from spreading ones over the
            // other channels.
            return static_cast<unsigned>(static_cast<unsigned char>(rgb[k]));
        };
        return (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    }
};

// The first page; 0 x 0 when pdftoppm fails.
RenderedPage RenderFirstPage(const std::string& pdf) {
    ScratchDir tmp;
    std::string root = tmp.file("page");
    // At 72 dots per inch one pixel is one PDF point; -singlefile drops the page number, so the
    // output is exactly root.ppm.
    if (!RunToolSucceeds("pdftoppm", {"-r", "72", "-f", "1", "-singlefile", pdf, root})) return {};
    std::istringstream in(ReadFile(root + ".ppm"));
    RenderedPage page;
    std::string magic;
    int maxval = 0;
    in >> magic >> page.width >> page.height >> maxval;
    // Exactly one whitespace byte separates the header from the pixels; skipping more could
    // swallow pixel bytes that look like spaces.
    in.get();
    page.rgb.assign(std::istreambuf_iterator<char>(in), {});
    size_t need = static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * 3;
    if (magic != "P6" || maxval != 255 || page.width <= 0 || page.rgb.size() < need) return {};
    return page;
}

bool NearColour(unsigned actual, unsigned expected) {
    // JPEG is lossy, so each channel may be off by up to 24: 0xE7 still passes for 0xFF, 0xE6 does
    // not.
    constexpr int kTolerance = 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > kTolerance) return false;
    }
    return true;
}

}  // namespace

bool MakeHalvesJpeg(const std::string& path, int width, int height,
                    const std::vector<std::string>& options) {
    std::string blue = "rectangle " + std::to_string(width / 2) + ",0 " + std::to_string(width) +
                       "," + std::to_string(height);
    std::vector<std::string> args = {"-size",  std::to_string(width) + "x" + std::to_string(height),
                                     "xc:red", "-fill",
                                     "blue",   "-draw",
                                     blue};
    args.insert(args.end(), options.begin(), options.end());
    // The prefix fixes the format whatever the file name ends in.
    args.push_back("jpg:" + path);
    return RunConvert(args);
}

bool PassesQpdfCheck(const std::string& pdf) { return RunToolSucceeds("qpdf", {"--check", pdf}); }

testing::AssertionResult ShowsHalvesPage(const std::string& pdf, int width, int height,
                                         unsigned left, unsigned right) {
    if (!PassesQpdfCheck(pdf)) return testing::AssertionFailure() << "qpdf --check fails";
    RenderedPage page = RenderFirstPage(pdf);
    // A failed rendering is 0 x 0 and stops here, before Pixel would index an empty string.
    if (page.width != width || page.height != height)
        return testing::AssertionFailure() << "rendered " << page.width << "x" << page.height;
    // Samples sit mid-height at a quarter and three quarters of the width, far from the blurred
    // edge between the colours: 153 and 459 in a page of 612.
    const int y = height / 2;
    const unsigned shownLeft = page.Pixel(width / 4, y);
    const unsigned shownRight = page.Pixel(width * 3 / 4, y);
    if (!NearColour(shownLeft, left) || !NearColour(shownRight, right))
        return testing::AssertionFailure()
               << std::hex << "left " << shownLeft << ", right " << shownRight;
    return testing::AssertionSuccess();
}

DecodedImage FirstPdfImage(const std::string& pdf) {
    ScratchDir tmp;
    const std::string root = tmp.file("image");
    if (!RunToolSucceeds("pdfimages", {"-png", "-f", "1", "-l", "1", pdf, root})) return {};
    // pdfimages numbers its files from 000, so this is the first picture.
    return DecodeRgb(root + "-000.png");
}
