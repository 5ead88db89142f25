// The file of a download in the temporary folder, written as the body
// arrives and given its name only once whole: a failed or cancelled download
// leaves nothing behind, and never half a file under the name. Internal;
// used on the network thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "win/placefile.h"

class PackageFile {
public:
    // The file's name inside the temporary folder.
    explicit PackageFile(std::string name);
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;
    // Discards the file unless it was placed.
    ~PackageFile();

    // Adds a piece behind the ones before; false when the file cannot be
    // made or written.
    bool Write(const char* data, size_t length);
    // Flushes the file to disk and gives it its name (an empty body makes an
    // empty file): its full path, or empty text when it could not be made,
    // written or named.
    std::string Place();

private:
    bool Open();

    std::string m_name;
    std::string m_path;
    std::optional<win::PendingFile> m_file;
};
