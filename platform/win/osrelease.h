// The running system's name and version, from os-release(5): what Windows
// keeps as its product name and version in the registry.
#pragma once

#include <string>
#include <string_view>

namespace win {

// PRETTY_NAME of an os-release text; else NAME and VERSION_ID joined by a
// blank, or NAME alone; "Linux" when it names nothing.
std::string SystemNameFromOsRelease(std::string_view contents);

// The same for /etc/os-release, or /usr/lib/os-release when that is missing.
std::string RunningSystemName();

}  // namespace win
