// The result of one transfer: its body, libcurl's result code and the easy
// handle that ran it. The handle is released when the transfer ends, so a
// response read afterwards (in Action::Do, or a copy) holds no usable handle.
#pragma once

#include <curl/curl.h>

#include "network/export.h"
#include "network/memory.h"

namespace Http {

class NETWORK_API Response : public Memory {
public:
    Response();
    Response(Response&& other) noexcept;
    Response(const Response& other);
    Response& operator=(const Response&) = delete;
    ~Response() override;

    // Bodies compared as Memory compares them (identity), then code and handle.
    bool operator==(const Response&& other) const;

    void Curl(void* handle) { m_curl = handle; }
    void* Curl() const { return m_curl; }
    void CurlCode(CURLcode code) { m_curlCode = code; }
    CURLcode CurlCode() const { return m_curlCode; }

private:
    CURLcode m_curlCode;
    void* m_curl;
};

}  // namespace Http
