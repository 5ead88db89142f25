#include "support/magickcli.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string CommandLine(const std::string& tool, const std::vector<std::string>& args) {
    std::string cmd = tool;
    for (const auto& arg : args) cmd += " " + Quote(arg);
    return cmd + " 2>/dev/null";
}

// The command's standard output, or empty when it fails.
std::string Capture(const std::string& cmd) {
    struct Closer {
        void operator()(FILE* f) const { pclose(f); }
    };
    std::unique_ptr<FILE, Closer> pipe(popen(cmd.c_str(), "r"));
    if (!pipe) return {};
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
    int status = pclose(pipe.release());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

DecodedImage Decode(const std::string& path, const std::string& map, int channels) {
    DecodedImage img;
    std::string size = Identify(path, "%w %h");
    if (std::sscanf(size.c_str(), "%d %d", &img.width, &img.height) != 2) return {};
    img.channels = channels;
    img.samples = Capture(CommandLine("convert", {path + "[0]", "-depth", "8", map + ":-"}));
    if (img.samples.size() != static_cast<std::size_t>(img.width) * img.height * channels)
        return {};
    return img;
}

}  // namespace

bool RunConvert(const std::vector<std::string>& args) {
    return std::system(CommandLine("convert", args).c_str()) == 0;
}

DecodedImage DecodeRgb(const std::string& path) { return Decode(path, "rgb", 3); }

DecodedImage DecodeRgba(const std::string& path) { return Decode(path, "rgba", 4); }

std::string Identify(const std::string& path, const std::string& format) {
    return Capture(CommandLine("identify", {"-format", format, path + "[0]"}));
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
