#include "pictrans/windows/signinreply.h"

#include <cstdio>

#include "keystone/httpaction.h"
#include "keystone/replyfields.h"
#include "keystone/user.h"
#include "keystone/utf8.h"
#include "win/text.h"

bool PullQrCode(HWND window, WPARAM reply, int& counter, std::string& guid) {
    Json::Value root;
    if (!ReplyField::Open(reply, root) || !ReplyField::Flag(root, "success")) return false;
    const std::string url = ReplyField::Text(root, "result");
    if (url.empty()) return false;
    guid = ReplyField::Text(root, "guid");
    const std::string name = std::to_string(counter++) + "_loginqrcode.png";
    HttpAction::GetInstance()->PullPackage(window, PackageType::LoginQrCode, url, name);
    return true;
}

namespace {

// The user of a successful QR poll or code check ("result" of the reply),
// stored: its "user_id" (text, or a whole number as its decimal text) and
// "open_key". False when the reply names no user: such a reply counts as a
// failure.
bool StoreSignedInUser(const Json::Value& result) {
    const std::string userId = ReplyField::IdText(result, "user_id");
    if (userId.empty()) return false;
    User* user = User::GetInstance();
    user->UserId(userId);
    user->Openkey(ReplyField::Text(result, "open_key"));
    return true;
}

// Whether a QR account has yet to bind a phone number: it has none and the
// server's configuration asks for one.
bool NeedsPhoneBinding(const Json::Value& result) {
    return ReplyField::Member(result, "phone").isNull() && User::GetInstance()->NeedBingPhone();
}

}  // namespace

PollResult ReadPollReply(WPARAM reply) {
    Json::Value root;
    if (!ReplyField::Open(reply, root)) return PollResult::Unread;
    const Json::Value& result = ReplyField::Member(root, "result");
    const std::string status = ReplyField::Text(result, "status");
    if (!ReplyField::Flag(root, "success") || status == "fail") return PollResult::Failed;
    if (status != "success") return PollResult::Waiting;
    if (!StoreSignedInUser(result)) return PollResult::Failed;
    return NeedsPhoneBinding(result) ? PollResult::MustBindPhone : PollResult::SignedIn;
}

CheckResult ReadCheckReply(WPARAM reply, std::wstring& error) {
    Json::Value root;
    if (!ReplyField::Open(reply, root)) return CheckResult::Unread;
    const Json::Value& result = ReplyField::Member(root, "result");
    if (ReplyField::Flag(root, "success") && ReplyField::Flag(result, "status") &&
        StoreSignedInUser(result))
        return CheckResult::SignedIn;
    error = ReplyField::WideText(result, "error_msg");
    return CheckResult::Refused;
}

const std::wstring& QrPicture::Replace(WPARAM savedPath) {
    const std::wstring path = Utf8::AnsiToUtf16(*reinterpret_cast<const std::string*>(savedPath));
    if (path != m_path) Remove();
    m_path = path;
    return m_path;
}

void QrPicture::Remove() {
    if (!m_path.empty()) std::remove(win::ToUtf8(m_path).c_str());
    m_path.clear();
}
