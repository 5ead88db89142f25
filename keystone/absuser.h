// The signed-in user's lasting state: one JSON object in memory, mirrored to
// the file "config" in the program's data folder under the user's
// Documents. Everything here runs on the UI thread.
#pragma once

#include <json/value.h>

#include <string>

#include "keystone/export.h"

class KEYSTONE_API AbsUser {
public:
    // Makes the data folder and reads the config file.
    AbsUser();
    AbsUser(const AbsUser&) = delete;
    AbsUser& operator=(const AbsUser&) = delete;
    // Saves the config.
    virtual ~AbsUser();

    // Replaces the config file with the config in compact JSON and a line
    // end (the JSON null for a config that never got a key). The file is
    // readable by its owner only, and replaced whole or not at all.
    void SaveConfig();
    // Whether no user id is stored.
    bool IsUnlog();
    // Stores the output folder and saves.
    void Savepath(const std::wstring& folder);
    // The stored output folder; when none is stored, the folder "file" in
    // the data folder, made but not stored.
    const std::wstring Savepath() const;

protected:
    // The key's member becomes the text (a JSON string); then saves.
    void ConfigElement(const std::string& key, const std::string& text);
    // The key's text; a number in decimal, a flag as "true" or "false";
    // empty when the key is missing or holds null, an array or an object.
    const std::string ConfigElement(const std::string& key) const;

    Json::Value m_config;

private:
    // The Documents folder (else the common documents, else the private
    // temporary folder), "/" and the program's internal name; made here.
    std::wstring DataFolder();
    std::wstring ConfigPath() const;
    // A file that is not a JSON object under the strict rules is moved
    // aside to "config.bad", so that what it holds can be recovered; the
    // config then stays null.
    void LoadConfig();

    std::wstring m_dataFolder;
};
