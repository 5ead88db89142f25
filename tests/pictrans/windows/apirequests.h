// A local API server for a window test, and what the windows asked it, by
// class and type.
#pragma once

#include <string>
#include <vector>

#include "support/apiserver.h"
#include "support/uitest.h"

class ServedRequests {
protected:
    // The requests of index.php with that class and type, in order.
    std::vector<LocalApiServer::Request> Sent(const std::string& cls,
                                              const std::string& type) const {
        std::vector<LocalApiServer::Request> found;
        for (const auto& r : server.Requests()) {
            auto c = r.params.find("class");
            auto t = r.params.find("type");
            if (c != r.params.end() && t != r.params.end() && c->second == cls && t->second == type)
                found.push_back(r);
        }
        return found;
    }
    // Runs the event loop until that many such requests have arrived.
    bool WaitForSent(const std::string& cls, const std::string& type, size_t count = 1) {
        return uitest::RunUntil([&] { return Sent(cls, type).size() >= count; });
    }
    // A query pair's value, "<none>" when the request has none.
    static std::string Param(const LocalApiServer::Request& r, const std::string& key) {
        auto it = r.params.find(key);
        return it == r.params.end() ? "<none>" : it->second;
    }

    LocalApiServer server;
};
