/*
 * Makes the folders inside the scratch folder, then points the environment at them; the destructor
 * puts the saved variables back before the scratch folder member goes.
 */
#include "support/isolatedhome.h"

#include <sys/stat.h>

#include <cstdlib>

IsolatedHome::IsolatedHome() {
    for (const std::string& dir : {config(), data(), runtime(), temp()}) {
        // mkdir makes one level at a time, so parents come first; for those that exist it fails
        // harmlessly.
        for (size_t slash = dir.find('/', 1); slash != std::string::npos;
             slash = dir.find('/', slash + 1))
            mkdir(dir.substr(0, slash).c_str(), 0700);
        mkdir(dir.c_str(), 0700);
    }
    Set("HOME", home().substr(0, home().size() - 1));
    Set("XDG_CONFIG_HOME", config());
    Set("XDG_DATA_HOME", data());
    Set("XDG_RUNTIME_DIR", runtime());
    Set("TMPDIR", temp());
}

IsolatedHome::~IsolatedHome() {
    for (const auto& [name, value] : m_saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void IsolatedHome::Set(const std::string& name, const std::optional<std::string>& value) {
    // Only the first change saves the old value: a second Set of the same name would otherwise
    // save the test's own.
    if (!m_saved.count(name)) {
        const char* old = std::getenv(name.c_str());
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}
