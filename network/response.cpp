/*
 * Carries a transfer's code and handle along with the body, leaving the block's ownership to
 * Memory.
 */
#include "network/response.h"

#include <utility>

namespace Http {

Response::Response() : m_curlCode(CURLE_OK), m_curl(nullptr) {}

// The move passes only the Memory part on, so the code and handle can still be read from the
// source.
Response::Response(Response&& other) noexcept
    : Memory(std::move(other)), m_curlCode(other.m_curlCode), m_curl(other.m_curl) {}

Response::Response(const Response& other)
    : Memory(other), m_curlCode(other.m_curlCode), m_curl(other.m_curl) {}

Response::~Response() = default;

bool Response::operator==(const Response&& other) const {
    return Memory::operator==(other) && m_curlCode == other.m_curlCode && m_curl == other.m_curl;
}

}  // namespace Http
