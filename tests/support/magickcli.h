// Test pictures made and read by ImageMagick's command-line tools, an
// encoder and decoder independent of the code under test.
#pragma once

#include <string>
#include <vector>

// Runs `convert` with the arguments; true when it exits with 0.
bool RunConvert(const std::vector<std::string>& args);

// A picture decoded to 8-bit samples by `convert`.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA)
    std::string samples;

    bool Empty() const { return samples.empty(); }
    const unsigned char* At(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(samples.data()) +
               (static_cast<std::size_t>(y) * width + x) * channels;
    }
};
DecodedImage DecodeRgb(const std::string& path);
DecodedImage DecodeRgba(const std::string& path);

// `identify -format` of the file's first picture, for example "%m %wx%h".
std::string Identify(const std::string& path, const std::string& format);

// The mean of the absolute differences of two pictures' samples; a large
// number when their sizes differ.
double MeanAbsDiff(const DecodedImage& a, const DecodedImage& b);
