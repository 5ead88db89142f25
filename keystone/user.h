// The one user object of the program: every item of the config file under
// its own accessor pair, and what lives in memory only (the package and
// system names from the registry, and the server's configuration).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "keystone/absuser.h"
#include "keystone/export.h"

class KEYSTONE_API User : public AbsUser {
public:
    // Made on the first call (on the UI thread, before any request runs);
    // the config is saved once more when the program exits.
    static User* GetInstance();

    ~User() override;

    // The persisted items: each writer stores its text unchanged and saves.
    std::string UserId();
    void UserId(const std::string& id);
    std::string Username() const;
    void Username(std::string name);
    std::string Nickname() const;
    void Nickname(const std::string& name);
    std::string NickPhotoPath();
    void NickPhotoPath(const std::string& path);
    std::string Openid();
    void Openid(std::string id);
    std::string Openkey() const;
    void Openkey(std::string key);

    // From the registry at construction, "unknown" when it cannot be read.
    std::string PackageName() const;
    void PackageName(std::string name);
    std::string SystemName() const;
    void SystemName(std::string name);

    // The server's configuration: set on the network thread, read on the UI
    // thread, each under the one lock.
    std::string Domain() const;
    void Domain(std::string domain);
    std::string UserInfoUrl() const;
    void UserInfoUrl(std::string url);
    bool NeedBingPhone() const;
    void NeedBingPhone(bool need);

    // Keeps the output folder, clears everything else, and saves.
    void Logout();
    // Appends the path to the history without saving.
    void AddHistoryFile(const std::wstring& path);
    // The history's text entries in order.
    std::vector<std::wstring> GetHistoryFiles();
    // Removes the first entry equal to the path and saves; nothing when no
    // entry is equal.
    void RemoveHistoryFile(const std::wstring& path);

private:
    User();
    // A text value under HKEY_LOCAL_MACHINE, or empty.
    static std::wstring ReadRegistryText(const std::wstring& keyPath, const std::wstring& name);

    std::string m_packageName;
    std::string m_systemName;
    mutable std::mutex m_serverLock;
    std::string m_domain;
    std::string m_userInfoUrl;
    bool m_needBindPhone = false;
};
