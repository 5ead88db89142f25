/*
 * Keeps the data of the program's one user object in two places. The persisted items live in
 * m_config and pass through ConfigElement, while Logout and the history methods work on m_config
 * directly. The registry names and the server's fields are plain members and are not saved. Only
 * the server's fields are guarded by a lock, so the rest must not be changed while another thread
 * uses it.
 */
#include "keystone/user.h"

#include <utility>

#include "keystone/registry.h"
#include "keystone/utf8.h"
#include "keystone/versioninfo.h"
#include "win/errors.h"
#include "win/text.h"

namespace {

constexpr char kUidKey[] = "uid";
constexpr char kUsernameKey[] = "username";
constexpr char kNicknameKey[] = "nickname";
constexpr char kNickPathKey[] = "nickpath";
constexpr char kOpenidKey[] = "openid";
constexpr char kOpenkeyKey[] = "openkey";
constexpr char kHistoryKey[] = "history";
constexpr char kUnknown[] = "unknown";
constexpr wchar_t kSystemVersionKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr wchar_t kSystemVersionValue[] = L"CurrentVersion";
constexpr wchar_t kPackageNameValue[] = L"PackageName";
// What a registry text read may fill: 200 bytes of UTF-16 and more.
constexpr size_t kRegistryTextChars = 260;

std::string OrUnknown(std::string text) { return text.empty() ? kUnknown : text; }

}  // namespace

User* User::GetInstance() {
    // Never destroyed, since the network thread may still set the server
    // fields while the program exits; the config is saved at exit all the
    // same.
    static User* const instance = new User;
    // Built once, after the user object, and destroyed at normal program exit, which triggers the
    // last save. An exit that skips static destructors skips that save too.
    static const struct SaveAtExit {
        ~SaveAtExit() { instance->SaveConfig(); }
    } saveAtExit;
    return instance;
}

User::User() {
    // The program's own version resource names the registry key: an original file name of app.exe
    // leads to Software\app.exe.
    std::wstring original = VersionInfo::GetInstance()->OriginalName();
    m_packageName =
        OrUnknown(Utf8::Utf16ToUtf8(ReadRegistryText(L"Software\\" + original, kPackageNameValue)));
    m_systemName =
        OrUnknown(Utf8::Utf16ToUtf8(ReadRegistryText(kSystemVersionKey, kSystemVersionValue)));
}

User::~User() = default;

std::wstring User::ReadRegistryText(const std::wstring& keyPath, const std::wstring& name) {
    Registry registry(HKEY_LOCAL_MACHINE);
    if (registry.Open(keyPath.c_str()) != ERROR_SUCCESS) return {};
    // Starts as zeros, so a value shorter than the buffer is still terminated.
    wchar_t text[kRegistryTextChars] = {};
    if (!registry.Read(name.c_str(), text)) return {};
    return text;
}

// In these pairs the call without an argument reads and the one with an argument writes. Both must
// use the same key, or a stored value would not be found again.
std::string User::UserId() { return ConfigElement(kUidKey); }
void User::UserId(const std::string& id) { ConfigElement(kUidKey, id); }
std::string User::Username() const { return ConfigElement(kUsernameKey); }
void User::Username(std::string name) { ConfigElement(kUsernameKey, name); }
std::string User::Nickname() const { return ConfigElement(kNicknameKey); }
void User::Nickname(const std::string& name) { ConfigElement(kNicknameKey, name); }
std::string User::NickPhotoPath() { return ConfigElement(kNickPathKey); }
void User::NickPhotoPath(const std::string& path) { ConfigElement(kNickPathKey, path); }
std::string User::Openid() { return ConfigElement(kOpenidKey); }
void User::Openid(std::string id) { ConfigElement(kOpenidKey, id); }
std::string User::Openkey() const { return ConfigElement(kOpenkeyKey); }
void User::Openkey(std::string key) { ConfigElement(kOpenkeyKey, key); }

std::string User::PackageName() const { return m_packageName; }
void User::PackageName(std::string name) { m_packageName = std::move(name); }
std::string User::SystemName() const { return m_systemName; }
void User::SystemName(std::string name) { m_systemName = std::move(name); }

// Returns a copy, made before the lock is released, so the caller never holds a string that the
// network thread is replacing.
std::string User::Domain() const {
    std::lock_guard lock(m_serverLock);
    return m_domain;
}

void User::Domain(std::string domain) {
    std::lock_guard lock(m_serverLock);
    m_domain = std::move(domain);
}

std::string User::UserInfoUrl() const {
    std::lock_guard lock(m_serverLock);
    return m_userInfoUrl;
}

void User::UserInfoUrl(std::string url) {
    std::lock_guard lock(m_serverLock);
    m_userInfoUrl = std::move(url);
}

bool User::NeedBingPhone() const {
    std::lock_guard lock(m_serverLock);
    return m_needBindPhone;
}

void User::NeedBingPhone(bool need) {
    std::lock_guard lock(m_serverLock);
    m_needBindPhone = need;
}

// The folder is read before the config is replaced and put back before the save. Only m_config is
// reset: the package and system names and the server's fields stay as they are.
void User::Logout() {
    std::wstring folder = Savepath();
    m_config = Json::Value();
    Savepath(folder);
    SaveConfig();
}

// Duplicates are not looked for: adding one path twice gives two entries.
void User::AddHistoryFile(const std::wstring& path) {
    // Json::Value can be indexed by name only as an object or null, so any other content is
    // dropped for an empty object first.
    if (!m_config.isObject()) m_config = Json::Value(Json::objectValue);
    Json::Value& history = m_config[kHistoryKey];
    // A history that is not a list cannot be read; a list takes its place.
    if (!history.isArray()) history = Json::Value(Json::arrayValue);
    history.append(win::ToUtf8(path));
}

std::vector<std::wstring> User::GetHistoryFiles() {
    std::vector<std::wstring> files;
    if (!m_config.isObject()) return files;
    // Read through a const reference, because the non-const operator would insert a null history
    // member into the config.
    const Json::Value& history = std::as_const(m_config)[kHistoryKey];
    if (!history.isArray()) return files;
    // Entries that are not text are skipped, so a position in the result may differ from the
    // position in the config.
    for (const auto& entry : history)
        if (entry.isString()) files.push_back(win::FromUtf8(entry.asString()));
    return files;
}

void User::RemoveHistoryFile(const std::wstring& path) {
    // Membership is tested first, since the indexing below would create a missing member.
    if (!m_config.isObject() || !m_config.isMember(kHistoryKey)) return;
    Json::Value* history = &m_config[kHistoryKey];
    if (!history->isArray()) return;
    // Compared as exact UTF-8 text, so another spelling of the same file's path does not match.
    std::string wanted = win::ToUtf8(path);
    for (Json::ArrayIndex i = 0; i < history->size(); ++i) {
        const Json::Value& entry = (*history)[i];
        if (!entry.isString() || entry.asString() != wanted) continue;
        Json::Value removed;
        // The later entries move down by one, which is why the loop ends here: removing a from [a,
        // b, a] leaves [b, a].
        history->removeIndex(i, &removed);
        SaveConfig();
        return;
    }
}
