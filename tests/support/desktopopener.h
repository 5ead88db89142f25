// A stand-in for the desktop's opener: an xdg-open in front of the real one
// on PATH (until the home goes) that records the one argument it is given.
#pragma once

#include <string>

#include "support/isolatedhome.h"

class DesktopOpener {
public:
    explicit DesktopOpener(IsolatedHome& home);

    // What xdg-open was given, once it ran (empty when it never did).
    std::string Opened();
    bool Ran() const;

private:
    std::string m_record;
};
