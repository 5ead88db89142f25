/*
 * Reads the API's address and token from the environment, else from the build's macros, anew at
 * each call.
 */
#include "keystone/apisettings.h"

#include <cstdlib>

#ifndef PICTRANS_API_BASE
#define PICTRANS_API_BASE ""
#endif
#ifndef PICTRANS_API_TOKEN
#define PICTRANS_API_TOKEN ""
#endif

namespace {

std::string Setting(const char* variable, const char* builtIn) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    return value && *value ? value : builtIn;
}

}  // namespace

ApiBase ParseApiBase(const std::string& address) {
    for (const char* scheme : {"https", "http"}) {
        std::string prefix = std::string(scheme) + "://";
        // An address that is only the prefix is refused too, so host.back() below has a character
        // to read.
        if (address.size() <= prefix.size() || address.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string host = address.substr(prefix.size());
        if (host.back() != '/') host += '/';
        return {scheme, host};
    }
    return {};
}

ApiBase ApiBaseAddress() { return ParseApiBase(Setting("PICTRANS_API_BASE", PICTRANS_API_BASE)); }

std::string ApiToken() { return Setting("PICTRANS_API_TOKEN", PICTRANS_API_TOKEN); }
