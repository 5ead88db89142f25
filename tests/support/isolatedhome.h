// A private home for one test: HOME, the XDG folders and TMPDIR point into a
// fresh scratch folder until the object goes away, so that the user's
// config, registry, Documents and temporary files of the code under test
// never meet another test's or the real user's.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "support/scratchdir.h"

class IsolatedHome {
public:
    IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;
    ~IsolatedHome();

    // The home folder, ending in "/".
    const std::string& home() const { return m_scratch.path(); }
    // Folders inside it, without trailing "/": ~/.config, ~/.local/share,
    // the runtime folder and the temporary folder.
    std::string config() const { return home() + ".config"; }
    std::string data() const { return home() + ".local/share"; }
    std::string runtime() const { return home() + "run"; }
    std::string temp() const { return home() + "tmp"; }

    // Sets (or with nullopt, unsets) a variable until the end.
    void Set(const std::string& name, const std::optional<std::string>& value);

private:
    ScratchDir m_scratch;
    std::map<std::string, std::optional<std::string>> m_saved;
};
