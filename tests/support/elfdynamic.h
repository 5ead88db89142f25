// What the loader reads from a 64-bit ELF file's dynamic section: the
// libraries it needs and the folders it is told to look for them in.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct DynamicSection {
    // DT_NEEDED: the libraries' names.
    std::vector<std::string> needed;
    // DT_RPATH and DT_RUNPATH as written, folders separated by ':'.
    std::vector<std::string> runPaths;
};

// Empty when the file is no 64-bit ELF file with a dynamic section inside
// it, or names a string outside it.
std::optional<DynamicSection> ReadDynamicSection(const std::string& path);

// The folders of a run path that the loader would take relative to the
// working folder: empty ones ("a::b", a trailing ':') and relative ones.
// $ORIGIN is the file's own folder.
std::vector<std::string> WorkingFolderEntries(const std::string& runPath);
