/*
 * Builds, moves and compares requests, holding the user datum in a unique_ptr so that exactly one
 * request deletes it.
 */
#include "network/request.h"

#include <cassert>
#include <utility>

namespace Http {

Request::Request(const URL& url, UserRecord* userData)
    : m_url(url), m_unhandled(true), m_userData(userData), m_type(GET) {}

Request::Request(const URL& url, const std::vector<UploadedData>& uploadeddatas,
                 UserRecord* userData)
    : m_url(url),
      m_unhandled(true),
      m_userData(userData),
      m_uploadeddatas(uploadeddatas),
      m_type(POST) {}

// The URL is copied, so the source still has a usable one; the datum and the fields are moved out.
Request::Request(Request&& other) noexcept
    : m_url(other.m_url),
      m_unhandled(other.m_unhandled),
      m_userData(std::move(other.m_userData)),
      m_uploadeddatas(std::move(other.m_uploadeddatas)),
      m_type(other.m_type) {}

// Members are destroyed in reverse order of declaration, which would take the fields before the
// datum; the explicit reset puts the datum first.
Request::~Request() { m_userData.reset(); }

bool Request::operator==(const Request& other) const {
    return m_url == other.m_url && m_unhandled == other.m_unhandled &&
           m_userData == other.m_userData && m_uploadeddatas == other.m_uploadeddatas &&
           m_type == other.m_type;
}

void Request::Type(TYPE type) {
    m_type = type;
    assert(type == GET || type == POST);
}

Request::TYPE Request::Type() const {
    const TYPE type = m_type;
    assert(type == GET || type == POST);
    return type;
}

// Once release() has emptied the pointer, reset() finds nothing to delete.
void Request::UserData(UserRecord* userData) {
    (void)m_userData.release();
    m_userData.reset(userData);
}

}  // namespace Http
