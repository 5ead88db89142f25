// The server replies as the windows read them. A reply message carries a
// response that the receiving window owns, whether it acts on it or not;
// Open and Drop release it. A field of another kind than the one asked for
// counts as missing, so that no reply, however formed, can throw out of a
// window or off the network thread.
#pragma once

#include <json/value.h>

#include <string>

#include "keystone/export.h"
#include "win/wintypes.h"

namespace ReplyField {

// Reads the reply of a message (its wParam) into root and frees the
// response; false for a failed transfer or a body that is not JSON (the
// reason is shown nowhere).
KEYSTONE_API bool Open(WPARAM reply, Json::Value& root);
// Frees the response of a reply that the window does not read.
KEYSTONE_API void Drop(WPARAM reply);

// The member of an object; a null value for a missing key or a value that
// is not an object.
KEYSTONE_API const Json::Value& Member(const Json::Value& object, const char* key);
// The member's text; empty unless it is a JSON string.
KEYSTONE_API std::string Text(const Json::Value& object, const char* key);
// The member's text, or for a JSON integer its decimal text: servers send
// ids either way. Empty for any other value, a number with a fraction or an
// exponent, or beyond 64 bits, included: the parser keeps those only as a
// rounded double, which may name another id.
KEYSTONE_API std::string IdText(const Json::Value& object, const char* key);
// The member's text of UTF-8 as wide text.
KEYSTONE_API std::wstring WideText(const Json::Value& object, const char* key);
// The member's flag; false unless it is the JSON true.
KEYSTONE_API bool Flag(const Json::Value& object, const char* key);

}  // namespace ReplyField
