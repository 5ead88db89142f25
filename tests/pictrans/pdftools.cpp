#include "pdftools.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "support/scratchdir.h"

int RunCommand(const std::string& command) {
    int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool PassesQpdfCheck(const std::string& pdf) {
    return RunCommand("qpdf --check " + ShellQuote(pdf) + " >/dev/null 2>&1") == 0;
}

unsigned RenderedPage::Pixel(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    if (x < 0 || y < 0 || x >= width || y >= height || i + 2 >= rgb.size()) return 0xFFFFFFFF;
    return (unsigned{rgb[i]} << 16) | (unsigned{rgb[i + 1]} << 8) | rgb[i + 2];
}

RenderedPage RenderFirstPage(const std::string& pdf) {
    ScratchDir tmp;
    std::string root = tmp.file("page");
    RenderedPage page;
    if (RunCommand("pdftoppm -r 72 -f 1 -singlefile " + ShellQuote(pdf) + " " + ShellQuote(root) +
                   " 2>/dev/null") != 0)
        return page;
    std::string ppm = ReadFile(root + ".ppm");
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    in >> magic >> page.width >> page.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255 || !in) return {};
    size_t start = static_cast<size_t>(in.tellg());
    page.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start), ppm.end());
    if (page.rgb.size() < static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * 3)
        return {};
    return page;
}

bool NearColour(unsigned actual, unsigned expected, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}
