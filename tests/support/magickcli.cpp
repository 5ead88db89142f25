#include "support/magickcli.h"

#include <cstdio>
#include <cstdlib>

#include "support/capture.h"

namespace {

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
    img.samples = Capture("convert", {path + "[0]", "-depth", "8", map + ":-"});
    if (img.samples.size() != static_cast<std::size_t>(img.width) * img.height * channels)
        return {};
    return img;
}

}  // namespace

bool RunConvert(const std::vector<std::string>& args) { return RunToolSucceeds("convert", args); }

DecodedImage DecodeRgb(const std::string& path) { return Decode(path, "rgb", 3); }

DecodedImage DecodeRgba(const std::string& path) { return Decode(path, "rgba", 4); }

std::string Identify(const std::string& path, const std::string& format) {
    return Capture("identify", {"-format", format, path + "[0]"});
}

double MeanAbsDiff(const DecodedImage& a, const DecodedImage& b) {
    if (a.Empty() || a.width != b.width || a.height != b.height || a.channels != b.channels)
        return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        sum += std::abs(static_cast<int>(static_cast<unsigned char>(a.samples[i])) -
                        static_cast<int>(static_cast<unsigned char>(b.samples[i])));
    return sum / static_cast<double>(a.samples.size());
}
