// A GET or POST request: its URL, its form fields and the user datum that it
// owns. The datum is deleted with the request, so the caller never releases
// it once handed over; a request cannot be copied, since two owners would
// release one datum twice.
#pragma once

#include <memory>
#include <vector>

#include "network/export.h"
#include "network/uploadeddata.h"
#include "network/url.h"
#include "network/userrecord.h"

namespace Http {

class NETWORK_API Request {
public:
    enum TYPE { GET = 0, POST = 1 };

    // Both start unhandled, taking over the user datum (which may be null).
    Request(const URL& url, UserRecord* userData);
    Request(const URL& url, const std::vector<UploadedData>& uploadeddatas, UserRecord* userData);
    // Hands the user datum over: the source is left without one.
    Request(Request&& other) noexcept;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    // Releases the user datum first, then the fields and the URL.
    ~Request();

    // Same user-datum pointer, equal everything else.
    bool operator==(const Request& other) const;

    void Type(TYPE type);
    TYPE Type() const;
    void Unhandled(bool unhandled) { m_unhandled = unhandled; }
    bool Unhandled() const { return m_unhandled; }
    std::vector<UploadedData>& Uploadeddatas() { return m_uploadeddatas; }
    URL& Url() { return m_url; }
    const URL& Url() const { return m_url; }
    void Url(const URL& url) { m_url = url; }
    // Takes over a new datum without releasing the previous one, which
    // passes back to whoever holds it.
    void UserData(UserRecord* userData);
    UserRecord* UserData() const { return m_userData.get(); }

private:
    URL m_url;
    bool m_unhandled;
    std::unique_ptr<UserRecord> m_userData;
    std::vector<UploadedData> m_uploadeddatas;
    TYPE m_type;
};

}  // namespace Http
