// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <string>

class ScratchDir {
public:
    // Inside base, or where base is empty inside $TMPDIR (else /tmp).
    explicit ScratchDir(const std::string& base = std::string());
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    // The folder's path, ending in "/".
    const std::string& path() const { return m_path; }
    std::wstring wpath() const;
    // path() + name.
    std::string file(const std::string& name) const { return m_path + name; }
    std::wstring wfile(const std::string& name) const;

private:
    std::string m_path;
};

// Writes bytes to a file, replacing it; true when all were written.
bool WriteFile(const std::string& path, const std::string& bytes);
// The whole file, or empty when it cannot be read.
std::string ReadFile(const std::string& path);
