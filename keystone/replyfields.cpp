/*
 * Opens reply messages and reads single fields out of their JSON. Open leaves parsing to
 * HttpAction::ParseResponse and frees the response itself only after success, since a failed parse
 * has already done so. The typed readers all go through Member and test the kind before
 * converting.
 */
#include "keystone/replyfields.h"

#include "keystone/httpaction.h"
#include "keystone/utf8.h"
#include "network/response.h"

namespace ReplyField {

bool Open(WPARAM reply, Json::Value& root) {
    std::wstring error;
    if (!HttpAction::ParseResponse(root, reply, error)) return false;  // already freed
    Drop(reply);
    return true;
}

void Drop(WPARAM reply) { delete reinterpret_cast<Http::Response*>(reply); }

const Json::Value& Member(const Json::Value& object, const char* key) {
    // Static, so that the returned reference outlives the call; otherwise the result points into
    // object and lives only as long as it does.
    static const Json::Value kNull;
    return object.isObject() && object.isMember(key) ? object[key] : kNull;
}

std::string Text(const Json::Value& object, const char* key) {
    const Json::Value& value = Member(object, key);
    return value.isString() ? value.asString() : std::string();
}

std::string IdText(const Json::Value& object, const char* key) {
    const Json::Value& value = Member(object, key);
    // The parser gives a literal without fraction or exponent that fits 64
    // bits one of these two kinds, exactly.
    if (value.type() == Json::intValue) return std::to_string(value.asLargestInt());
    // 9223372036854775808, one past the signed maximum, arrives here and keeps all its digits.
    if (value.type() == Json::uintValue) return std::to_string(value.asLargestUInt());
    return value.isString() ? value.asString() : std::string();
}

std::wstring WideText(const Json::Value& object, const char* key) {
    return Utf8::Utf8ToUtf16(Utf8(Text(object, key), true));
}

bool Flag(const Json::Value& object, const char* key) {
    const Json::Value& value = Member(object, key);
    // asBool alone would also turn the number 1 into true.
    return value.isBool() && value.asBool();
}

}  // namespace ReplyField
