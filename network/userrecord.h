// The base of every user datum that a request carries. A request owns its
// datum and deletes it through this base, so a record that derives from it
// is released whole, its own members included.
#pragma once

#include "network/export.h"

namespace Http {

class NETWORK_API UserRecord {
public:
    UserRecord() = default;
    UserRecord(const UserRecord&) = default;
    UserRecord& operator=(const UserRecord&) = default;
    virtual ~UserRecord();
};

}  // namespace Http
