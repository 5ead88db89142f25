// The library is built with hidden symbols; only the classes of its
// interface are exported through this mark.
#pragma once

#define NETWORK_API __attribute__((visibility("default")))
