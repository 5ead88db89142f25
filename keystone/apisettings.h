// Where the server's API lies and the token it wants: settings of the build
// that the environment may override (PICTRANS_API_BASE, PICTRANS_API_TOKEN),
// so that tests and demonstrations reach a local server. Internal.
#pragma once

#include <string>

struct ApiBase {
    std::string scheme;  // "https" or "http"
    std::string host;    // the text between "://" and the API's path, ending in "/"
};

// The base address, e.g. "https://api.example.com/v1/". Only http and https
// count: any other text (the built default is empty until the project has
// a server) gives an empty base, with which every request fails at once.
ApiBase ApiBaseAddress();

std::string ApiToken();

// The base of an address text, as above.
ApiBase ParseApiBase(const std::string& address);
