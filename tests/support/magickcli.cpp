/*
 * Runs convert and identify and turns their output into samples or text. Decode gets the size from
 * one tool and raw samples from the other, and gives a picture only when the two agree. A failed
 * tool shows as an empty result, not as an exception.
 */
#include "support/magickcli.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/capture.h"
#include "support/scratchdir.h"

namespace {

// The tools read "[...]", "*", "%d" and more in a name as instructions: a
// file is read through a link of a plain name.
class PlainName {
public:
    explicit PlainName(const std::string& path) {
        std::string ext = std::filesystem::path(path).extension().string();
        // The extension is kept, as the tools can use it to tell the format, but only if it is
        // short and made of letters and digits.
        bool plain = ext.size() <= 6 &&
                     ext.find_first_not_of(
                         ".abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") ==
                         std::string::npos;
        m_link = m_dir.file("picture" + (plain ? ext : std::string()));
        // A relative target would be looked up from the link's folder, not from the current one.
        std::string absolute = std::filesystem::absolute(path).string();
        if (symlink(absolute.c_str(), m_link.c_str()) != 0) m_link = path;
    }
    const std::string& path() const { return m_link; }

private:
    ScratchDir m_dir;
    std::string m_link;
};

// The tool's standard output, or empty when it fails.
std::string Capture(const std::string& tool, const std::vector<std::string>& args) {
    bool ok = false;
    std::string out = RunTool(tool, args, ok);
    return ok ? out : std::string();
}

DecodedImage Decode(const std::string& path, const std::string& map, int channels) {
    DecodedImage img;
    std::string size = Identify(path, "%w %h");
    if (std::sscanf(size.c_str(), "%d %d", &img.width, &img.height) != 2) return {};
    img.channels = channels;
    PlainName plain(path);
    // The link lives as long as plain does, so plain must outlast this call. "[0]" takes the first
    // picture of a file with several.
    img.samples = Capture("convert", {plain.path() + "[0]", "-depth", "8", map + ":-"});
    // A 4 x 2 picture in RGB must give exactly 24 bytes.
    if (img.samples.size() != static_cast<std::size_t>(img.width) * img.height * channels)
        return {};
    return img;
}

}  // namespace

bool RunConvert(const std::vector<std::string>& args) { return RunToolSucceeds("convert", args); }

DecodedImage DecodeRgb(const std::string& path) { return Decode(path, "rgb", 3); }

DecodedImage DecodeRgba(const std::string& path) { return Decode(path, "rgba", 4); }

std::string Identify(const std::string& path, const std::string& format) {
    PlainName plain(path);
    return Capture("identify", {"-format", format, plain.path() + "[0]"});
}

double MeanAbsDiff(const DecodedImage& a, const DecodedImage& b) {
    // Far above 255, the largest mean that real samples can give. Turning away an empty picture
    // also keeps the division below from being by zero.
    if (a.Empty() || a.width != b.width || a.height != b.height || a.channels != b.channels)
        return 1e9;
    double sum = 0;
    // char may be signed: without the unsigned step a sample of 200 could count as -56.
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        sum += std::abs(static_cast<int>(static_cast<unsigned char>(a.samples[i])) -
                        static_cast<int>(static_cast<unsigned char>(b.samples[i])));
    return sum / static_cast<double>(a.samples.size());
}
