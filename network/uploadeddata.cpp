/*
 * Moves the by-value key and value into the part's own members.
 */
#include "network/uploadeddata.h"

#include <utility>

namespace Http {

UploadedData::UploadedData(FIELD field, std::string key, std::string value)
    : m_field(field), m_key(std::move(key)), m_value(std::move(value)) {}

}  // namespace Http
