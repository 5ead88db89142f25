#include "keystone/absuser.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include <json/reader.h>
#include <json/writer.h>

#include "keystone/file.h"
#include "keystone/versioninfo.h"
#include "win/knownfolders.h"
#include "win/placefile.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

constexpr char kConfigName[] = "config";
constexpr char kSetAsideSuffix[] = ".bad";
constexpr char kSavepathKey[] = "savepath";
constexpr wchar_t kOutputFolder[] = L"file";
// A config holds an account and a list of paths; anything larger is not
// one of ours.
constexpr std::streamsize kConfigCap = 4 << 20;

std::string Trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

bool ParseStrict(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // The reader throws where a file nests deeper than its bound.
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

AbsUser::AbsUser() : m_dataFolder(DataFolder()) { LoadConfig(); }

AbsUser::~AbsUser() { SaveConfig(); }

std::wstring AbsUser::DataFolder() {
    std::wstring base = win::DocumentsFolder();
    if (base.empty()) base = win::CommonDocumentsFolder();
    if (base.empty()) {
        base = win::PrivateTempDir();
        if (!base.empty()) base.pop_back();
    }
    if (base.empty()) return {};
    std::wstring name = VersionInfo::GetInstance()->InternalName();
    std::wstring folder = name.empty() ? base : base + L"/" + name;
    File::CreateDeepDirectory(folder);
    return folder;
}

std::wstring AbsUser::ConfigPath() const {
    return m_dataFolder.empty() ? std::wstring() : m_dataFolder + L"/" + win::FromUtf8(kConfigName);
}

void AbsUser::LoadConfig() {
    std::string path = win::ToUtf8(ConfigPath());
    struct stat st {};
    // Only a regular file: a pipe or device there would block the reading.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string text(static_cast<size_t>(kConfigCap) + 1, '\0');
    in.read(text.data(), kConfigCap + 1);
    text.resize(static_cast<size_t>(in.gcount()));
    in.close();
    if (text.empty()) return;
    Json::Value root;
    bool usable = text.size() <= static_cast<size_t>(kConfigCap) && ParseStrict(text, root) &&
                  root.isObject();
    if (usable) {
        m_config = root;
        return;
    }
    // The config that was never given a key, as we write it, holds nothing
    // to recover.
    if (Trim(text) == "null") return;
    std::rename(path.c_str(), (path + kSetAsideSuffix).c_str());
}

void AbsUser::SaveConfig() {
    std::string path = win::ToUtf8(ConfigPath());
    if (path.empty()) return;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    std::string text = Json::writeString(builder, m_config) + "\r\n";
    // It holds the account's open key: for its owner's eyes only.
    win::ReplaceFileContents(path, text, 0600);
}

bool AbsUser::IsUnlog() { return ConfigElement("uid").empty(); }

// Paths go into the config with the path conversion, so that a folder whose
// name is not UTF-8 is stored as its own bytes and found again.
void AbsUser::Savepath(const std::wstring& folder) {
    ConfigElement(kSavepathKey, win::ToUtf8(folder));
}

const std::wstring AbsUser::Savepath() const {
    std::wstring stored = win::FromUtf8(ConfigElement(kSavepathKey));
    if (!stored.empty() || m_dataFolder.empty()) return stored;
    std::wstring folder = m_dataFolder + L"/" + kOutputFolder;
    File::CreateDeepDirectory(folder);
    return folder;
}

void AbsUser::ConfigElement(const std::string& key, const std::string& text) {
    if (!m_config.isObject()) m_config = Json::Value(Json::objectValue);
    m_config[key] = text;
    SaveConfig();
}

const std::string AbsUser::ConfigElement(const std::string& key) const {
    if (!m_config.isObject()) return {};
    const Json::Value* value = m_config.find(key.data(), key.data() + key.size());
    if (!value || value->isNull() || value->isArray() || value->isObject()) return {};
    return value->asString();
}
