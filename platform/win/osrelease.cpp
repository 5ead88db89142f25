/*
 * Reads the system's name out of os-release text. The text is split into lines, each KEY=value
 * pair is unquoted into a map, and the name is then chosen from the map; reading the file is kept
 * apart from parsing.
 */
#include "win/osrelease.h"

#include <fstream>
#include <map>

namespace win {

namespace {

constexpr std::streamsize kOsReleaseCap = 64 << 10;

// A shell-style value: quoted in "..." or '...', or bare; a backslash in
// double quotes or bare text takes the next character literally.
std::string Unquote(std::string_view value) {
    std::string out;
    char quote = 0;
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        quote = value.front();
        value.remove_prefix(1);
    }
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // Text after the closing quote is ignored; a missing closing quote takes the rest of the
        // line.
        if (quote && c == quote) break;
        // For example, "a\"b" gives a"b, while in single quotes the backslash stays.
        if (c == '\\' && quote != '\'' && i + 1 < value.size()) c = value[++i];
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::string SystemNameFromOsRelease(std::string_view contents) {
    std::map<std::string, std::string, std::less<>> fields;
    while (!contents.empty()) {
        size_t end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        contents = end == std::string_view::npos ? std::string_view() : contents.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos) continue;
        // A key that occurs twice keeps its last value.
        fields[std::string(line.substr(0, eq))] = Unquote(line.substr(eq + 1));
    }
    auto field = [&](std::string_view key) {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    };
    if (std::string pretty = field("PRETTY_NAME"); !pretty.empty()) return pretty;
    std::string name = field("NAME");
    std::string version = field("VERSION_ID");
    if (name.empty()) return "Linux";
    return version.empty() ? name : name + " " + version;
}

std::string RunningSystemName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path, std::ios::binary);
        // The first file that opens decides, even if it names nothing.
        if (!in) continue;
        std::string contents(static_cast<size_t>(kOsReleaseCap), '\0');
        in.read(contents.data(), kOsReleaseCap);
        // Cuts the buffer to the bytes read; a file over 65536 bytes is parsed only up to there.
        contents.resize(static_cast<size_t>(in.gcount()));
        return SystemNameFromOsRelease(contents);
    }
    // Neither file opened: empty text yields "Linux".
    return SystemNameFromOsRelease({});
}

}  // namespace win
