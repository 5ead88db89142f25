// One part of a multipart form: its name and either its contents or the
// path of a file whose contents are sent.
#pragma once

#include <string>

#include "network/export.h"

namespace Http {

class NETWORK_API UploadedData {
public:
    // Only FILEPATH is told apart: any other kind sends the value itself,
    // so every int is a kind (the type is fixed).
    enum FIELD : int { TEXT = 0, FILEPATH = 1 };

    // Empty key and value; the kind is TEXT until Field sets another.
    UploadedData() = default;
    UploadedData(FIELD field, std::string key, std::string value);
    UploadedData(const UploadedData& other) = default;
    UploadedData(UploadedData&& other) noexcept = default;
    UploadedData& operator=(const UploadedData& other) = default;

    bool operator==(const UploadedData& other) const = default;

    void Field(FIELD field) { m_field = field; }
    FIELD Field() const { return m_field; }
    void Key(std::string key) { m_key = std::move(key); }
    const std::string& Key() const { return m_key; }
    void Value(std::string value) { m_value = std::move(value); }
    const std::string& Value() const { return m_value; }

private:
    FIELD m_field = TEXT;
    std::string m_key;
    std::string m_value;
};

}  // namespace Http
