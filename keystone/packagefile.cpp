/*
 * Writes a download through a pending file that is created on first use, by Write or, for an empty
 * body, by Place.
 */
#include "keystone/packagefile.h"

#include <unistd.h>

#include "keystone/file.h"
#include "win/text.h"

PackageFile::PackageFile(std::string name) : m_name(std::move(name)) {}

PackageFile::~PackageFile() = default;

bool PackageFile::Open() {
    // A failed attempt leaves m_file set too, so later calls report the same failure instead of
    // trying again.
    if (m_file) return static_cast<bool>(*m_file);
    const std::string folder = win::ToUtf8(File::TempPath());
    // No folder: a file that can never be made.
    m_path = folder.empty() ? std::string() : folder + m_name;
    m_file.emplace(m_path);
    return static_cast<bool>(*m_file);
}

bool PackageFile::Write(const char* data, size_t length) {
    return Open() && win::WriteAll(m_file->fd(), data, length);
}

std::string PackageFile::Place() {
    if (!Open() || fsync(m_file->fd()) != 0 || !m_file->Commit()) return {};
    return m_path;
}
