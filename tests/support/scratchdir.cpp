/*
 * Makes a uniquely named folder for a test and deletes it with the object; the two functions at
 * the end move whole files to and from strings, byte for byte.
 */
#include "support/scratchdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "win/text.h"

ScratchDir::ScratchDir(const std::string& base) {
    const char* temp = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    const std::string folder = !base.empty() ? base : temp && *temp ? temp : "/tmp";
    std::string pattern = folder + "/pictrans-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern + "/";
}

ScratchDir::~ScratchDir() {
    // Errors go into ec because an exception must not leave a destructor.
    std::error_code ec;
    // Read-only entries made by a test must not stop the clean-up.
    for (auto& e : std::filesystem::recursive_directory_iterator(m_path, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::wstring ScratchDir::wpath() const { return win::FromUtf8(m_path); }

std::wstring ScratchDir::wfile(const std::string& name) const { return win::FromUtf8(file(name)); }

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail to reach the file only when flushed, so the result is read after
    // that.
    return static_cast<bool>(out.flush());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
