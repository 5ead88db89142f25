// A request URL: scheme, host, path and query attributes, composed into one
// escaped text when its transfer starts, or given whole.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "network/export.h"

namespace Http {

class NETWORK_API URL {
public:
    // The query attributes in ascending byte order of their keys. Inserting
    // a key that is present keeps the value it has.
    class NETWORK_API AttribMap : public std::map<std::string, std::string> {
    public:
        AttribMap() = default;
        // A key named twice keeps its first value.
        AttribMap(std::initializer_list<std::pair<const std::string, std::string>> pairs);

        std::string& operator[](const std::string& key);
        // key=value pairs joined by "&" in key order, nothing encoded.
        const std::string ToString() const;
    };

    // Every member empty, the scheme too.
    URL();
    // A URL given whole: Escape leaves the text as it is.
    explicit URL(std::string full);
    // Scheme "http". The host carries everything between "://" and the path,
    // a trailing "/" included: no separator is put between host and path.
    URL(std::string host, std::string path, AttribMap attribs);
    // The same with a scheme of the caller's ("https").
    URL(std::string scheme, std::string host, std::string path, AttribMap attribs);
    URL(const URL& other);
    URL(const URL&& other);
    virtual ~URL();
    URL& operator=(const URL& other);

    bool operator==(const URL& other) const;

    // Composes scheme://host path?key=value&... once, each value
    // percent-encoded through the easy handle; keys go in as they are. A
    // text given or composed before stays. When a value cannot be encoded
    // the text stays empty, so the transfer fails instead of asking for a
    // different URL.
    void Escape(void* curl);

    const AttribMap& GetAttribMap() const { return m_attribs; }
    // Empty until composed or given.
    const std::string& ToString() const { return m_full; }

private:
    std::string m_scheme;
    std::string m_host;
    std::string m_path;
    AttribMap m_attribs;
    std::string m_full;
};

}  // namespace Http
