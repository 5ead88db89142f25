#include "network/userrecord.h"

namespace Http {

// Defined here so that the type's identity lives in this library alone.
UserRecord::~UserRecord() = default;

}  // namespace Http
