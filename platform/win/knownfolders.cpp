#include "win/knownfolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "win/text.h"

namespace win {

namespace {

// A user-dirs.dirs file is a few lines; anything larger is not one.
constexpr std::streamsize kUserDirsCap = 64 << 10;

std::string Absolute(const char* value) {
    if (!value || value[0] != '/') return {};
    std::string path = value;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string UnderHome(const char* relative) {
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + relative;
}

// The value of a line XDG_DOCUMENTS_DIR="..." as the shell reads it: "$HOME"
// at its start stands for the home folder, and a backslash takes the next
// character literally. Empty when the line is not of that form.
std::string ParseDirValue(std::string_view value, const std::string& home) {
    if (value.size() < 2 || value.front() != '"') return {};
    std::string out;
    size_t i = 1;
    if (value.substr(1, 5) == "$HOME" &&
        (value.size() == 6 || value[6] == '/' || value[6] == '"')) {
        out = home;
        i = 6;
    }
    for (; i < value.size(); ++i) {
        char c = value[i];
        if (c == '"') return Absolute(out.c_str());
        if (c == '\\' && i + 1 < value.size()) c = value[++i];
        out.push_back(c);
    }
    return {};  // no closing quote
}

// The folder that user-dirs.dirs assigns to key ("XDG_DOCUMENTS_DIR=").
std::string UserDirsEntry(std::string_view kKey) {
    std::string config = ConfigHome();
    if (config.empty()) return {};
    std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
    if (!in) return {};
    std::string contents(static_cast<size_t>(kUserDirsCap) + 1, '\0');
    in.read(contents.data(), kUserDirsCap + 1);
    if (in.gcount() > kUserDirsCap) return {};
    contents.resize(static_cast<size_t>(in.gcount()));
    std::string home = HomeFolder();
    std::string found;
    std::string_view rest = contents;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.substr(0, kKey.size()) != kKey) continue;
        // As in the shell, the last assignment wins.
        found = ParseDirValue(line.substr(kKey.size()), home);
    }
    return found;
}

}  // namespace

std::string HomeFolder() {
    std::string home = Absolute(std::getenv("HOME"));
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) != 0 || !result) return {};
    return Absolute(result->pw_dir);
}

std::string ConfigHome() {
    std::string dir = Absolute(std::getenv("XDG_CONFIG_HOME"));
    return dir.empty() ? UnderHome(".config") : dir;
}

std::string DataHome() {
    std::string dir = Absolute(std::getenv("XDG_DATA_HOME"));
    return dir.empty() ? UnderHome(".local/share") : dir;
}

std::string RuntimeDir() { return Absolute(std::getenv("XDG_RUNTIME_DIR")); }

std::wstring DocumentsFolder() {
    std::string dir = UserDirsEntry("XDG_DOCUMENTS_DIR=");
    if (dir.empty()) dir = UnderHome("Documents");
    return FromUtf8(dir);
}

std::wstring PicturesFolder() {
    std::string dir = UserDirsEntry("XDG_PICTURES_DIR=");
    if (dir.empty()) dir = UnderHome("Pictures");
    return FromUtf8(dir);
}

std::wstring CommonDocumentsFolder() { return FromUtf8(DataHome()); }

}  // namespace win
