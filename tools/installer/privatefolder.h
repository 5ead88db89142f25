// A folder of this process's user alone (root's, when pkexec runs the
// installer helper), made fresh, and the copies of files taken into it.
// What lies in it cannot be changed by anyone else: the bytes that are
// checked there are the bytes that run. The folder and the copies go with
// the object.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class PrivateFolder {
public:
    // Made under /var/tmp, or under /tmp when that cannot be; path() is
    // empty when neither could.
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Without a trailing "/".
    const std::string& path() const { return m_path; }

    // Copies source into the folder as name, with mode. The source must be
    // a regular file itself (not a link to one, nor a pipe or device) of at
    // most maxBytes. The full path of the copy, or empty text.
    std::string CopyIn(const std::string& source, const std::string& name, off_t maxBytes,
                       mode_t mode);

private:
    std::string m_path;
    std::vector<std::string> m_copies;
};
