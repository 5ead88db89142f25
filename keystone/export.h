// The library is built with hidden symbols; only the classes and functions
// of its interface are exported through this mark.
#pragma once

#define KEYSTONE_API __attribute__((visibility("default")))
