// A throwaway signing key made at test time (EC P-256), with its public
// half as a PEM file and detached SHA-256 signatures of bytes, as
// `openssl dgst -sha256 -sign` makes them.
#pragma once

#include <memory>
#include <string>

struct evp_pkey_st;

class TestSigningKey {
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    bool WritePublicKey(const std::string& path) const;
    std::string Sign(const std::string& bytes) const;

private:
    evp_pkey_st* m_key = nullptr;
};
