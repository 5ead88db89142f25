/*
 * Builds a request's URL text in two steps. The constructors only store the parts or a whole text;
 * Escape later joins the parts into m_full, passing each attribute value through AppendEscaped,
 * and ToString returns the result. A non-empty m_full is kept by later Escape calls. It also
 * counts in equality, so a composed URL differs from an otherwise equal one not yet composed.
 */
#include "network/url.h"

#include <curl/curl.h>

#include <climits>
#include <memory>

namespace Http {

namespace {

struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

// The value percent-encoded; false when libcurl could not encode it.
bool AppendEscaped(CURL* curl, const std::string& value, std::string& out) {
    // The length parameter is an int, so a longer value would not survive the cast below.
    if (value.size() > INT_MAX) return false;
    // Length 0 makes libcurl use strlen, which also gives 0 for an empty string's data().
    std::unique_ptr<char, CurlFree> escaped(
        curl_easy_escape(curl, value.data(), static_cast<int>(value.size())));
    if (!escaped) return false;
    out += escaped.get();
    return true;
}

}  // namespace

URL::AttribMap::AttribMap(std::initializer_list<std::pair<const std::string, std::string>> pairs)
    : std::map<std::string, std::string>(pairs) {}

std::string& URL::AttribMap::operator[](const std::string& key) {
    return std::map<std::string, std::string>::operator[](key);
}

const std::string URL::AttribMap::ToString() const {
    std::string text;
    for (const auto& [key, value] : *this) {
        if (!text.empty()) text += '&';
        text += key;
        text += '=';
        text += value;
    }
    return text;
}

URL::URL() = default;

URL::URL(std::string full) : m_full(std::move(full)) {}

URL::URL(std::string host, std::string path, AttribMap attribs)
    : URL("http", std::move(host), std::move(path), std::move(attribs)) {}

URL::URL(std::string scheme, std::string host, std::string path, AttribMap attribs)
    : m_scheme(std::move(scheme)),
      m_host(std::move(host)),
      m_path(std::move(path)),
      m_attribs(std::move(attribs)) {}

URL::URL(const URL& other) = default;

// A const source cannot be moved from: this copies, as the copy does.
URL::URL(const URL&& other) : URL(other) {}

URL::~URL() = default;

URL& URL::operator=(const URL& other) = default;

bool URL::operator==(const URL& other) const {
    return m_scheme == other.m_scheme && m_host == other.m_host && m_path == other.m_path &&
           m_attribs == other.m_attribs && m_full == other.m_full;
}

void URL::Escape(void* curl) {
    if (!m_full.empty()) return;
    std::string full;
    full.reserve(5 * (m_host.size() + m_path.size()));
    full += m_scheme + "://" + m_host + m_path + "?";
    for (const auto& [key, value] : m_attribs) {
        full += key;
        full += '=';
        // The partial text is local, so returning here leaves m_full empty.
        if (!AppendEscaped(static_cast<CURL*>(curl), value, full)) return;
        full += '&';
    }
    full.pop_back();  // the "&" behind the last pair, or the "?" of none
    m_full = std::move(full);
}

}  // namespace Http
