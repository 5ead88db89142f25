#include "win/registry.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/isolatedhome.h"
#include "support/scratchdir.h"
#include "win/errors.h"
#include "win/osrelease.h"
#include "win/text.h"
#include "win/utf16.h"

namespace {

// An open key that closes itself.
struct Key {
    HKEY handle = nullptr;
    ~Key() {
        if (handle) win::RegCloseKey(handle);
    }
};

LONG SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
    std::u16string units = win::ToUtf16(text);
    units.push_back(u'\0');
    return win::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(units.data()),
                               static_cast<DWORD>(units.size() * 2));
}

std::wstring GetText(HKEY key, const wchar_t* name, LONG* status = nullptr) {
    char16_t units[256] = {};
    DWORD size = sizeof units - 2;
    LONG s =
        win::RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(units), &size);
    if (status) *status = s;
    return s == ERROR_SUCCESS ? win::FromUtf16(std::u16string(units, size / 2 - 1)) : L"";
}

LONG Create(HKEY root, const wchar_t* path, DWORD options, Key& key, DWORD* disposition = nullptr) {
    return win::RegCreateKeyExW(root, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr,
                                &key.handle, disposition);
}

TEST(Registry, ValuesLastInTheUsersStoreAndReadAsWritten) {
    IsolatedHome home;
    {
        Key key;
        DWORD disposition = 0;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, L"Software\\Pictrans\\图片", 0, key, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
        EXPECT_EQ(SetText(key.handle, L"Name", L"值 \"q\" \\ \n😀"), ERROR_SUCCESS);
        DWORD n = 42;
        EXPECT_EQ(win::RegSetValueExW(key.handle, L"Count", 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&n), 4),
                  ERROR_SUCCESS);
        EXPECT_EQ(SetText(key.handle, nullptr, L"default"), ERROR_SUCCESS);
    }
    std::string folder = home.config() + "/pictrans/registry/software/pictrans/图片/";
    EXPECT_EQ(ReadFile(folder + ".values"),
              "\"Name\"=\"值 \\\"q\\\" \\\\ \\x0a😀\"\n\"Count\"=dword:0000002a\n@=\"default\"\n");
    EXPECT_EQ(
        std::filesystem::status(folder + ".values").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Names match without regard to case.
    Key key;
    ASSERT_EQ(win::RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\pictrans\\图片", 0, KEY_READ,
                                 &key.handle),
              ERROR_SUCCESS);
    EXPECT_EQ(GetText(key.handle, L"name"), L"值 \"q\" \\ \n😀");
    EXPECT_EQ(GetText(key.handle, L""), L"default");
    DWORD type = 0, n = 0, size = 4;
    EXPECT_EQ(win::RegQueryValueExW(key.handle, L"COUNT", nullptr, &type,
                                    reinterpret_cast<BYTE*>(&n), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(n, 42u);

    // A short buffer gets nothing but the size; no buffer asks for the size.
    BYTE small[4] = {1, 2, 3, 4};
    size = sizeof small;
    EXPECT_EQ(win::RegQueryValueExW(key.handle, L"Name", nullptr, nullptr, small, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(small[0], 1);
    size = 0;
    EXPECT_EQ(win::RegQueryValueExW(key.handle, L"Name", nullptr, nullptr, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 24u);

    LONG status = 0;
    GetText(key.handle, L"Missing", &status);
    EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
    // Opened for reading only.
    EXPECT_EQ(SetText(key.handle, L"Name", L"x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(win::RegDeleteValueW(key.handle, L"Name"), ERROR_ACCESS_DENIED);
}

TEST(Registry, KeyNamesStayInsideTheStore) {
    IsolatedHome home;
    for (const wchar_t* path : {L"..\\..\\escape", L"a/../../b", L".\\.values", L"x\\.."}) {
        Key key;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, path, 0, key), ERROR_SUCCESS) << path;
        EXPECT_EQ(SetText(key.handle, L"v", path), ERROR_SUCCESS);
        Key again;
        ASSERT_EQ(win::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &again.handle),
                  ERROR_SUCCESS);
        EXPECT_EQ(GetText(again.handle, L"v"), path);
    }
    std::string store = home.config() + "/pictrans/registry";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.home())) {
        std::string p = entry.path().string();
        if (p.starts_with(store) || entry.is_directory()) continue;
        ADD_FAILURE() << "written outside the store: " << p;
    }
}

TEST(Registry, VolatileKeysLiveInTheRuntimeFolder) {
    IsolatedHome home;
    Key session;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, L"Software\\Session", REG_OPTION_VOLATILE, session),
              ERROR_SUCCESS);
    EXPECT_EQ(SetText(session.handle, L"v", L"1"), ERROR_SUCCESS);
    EXPECT_TRUE(
        std::filesystem::exists(home.runtime() + "/pictrans/registry/software/session/.values"));
    EXPECT_FALSE(std::filesystem::exists(home.config() + "/pictrans/registry/software/session"));

    Key child;
    EXPECT_EQ(Create(HKEY_CURRENT_USER, L"Software\\Session\\Lasting", 0, child),
              ERROR_CHILD_MUST_BE_VOLATILE);
    DWORD disposition = 0;
    Key again;
    EXPECT_EQ(Create(HKEY_CURRENT_USER, L"software\\session", 0, again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // After a restart the runtime folder is empty, and the key is gone.
    std::filesystem::remove_all(home.runtime() + "/pictrans");
    Key gone;
    EXPECT_EQ(
        win::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Session", 0, KEY_READ, &gone.handle),
        ERROR_FILE_NOT_FOUND);
    LONG status = 0;
    GetText(session.handle, L"v", &status);
    EXPECT_EQ(status, ERROR_KEY_DELETED);
}

TEST(Registry, EachStoreKeepsItsKeysWhereAndAsItsReadersNeed) {
    IsolatedHome home;
    ScratchDir machine;
    win::SetMachineRegistryFolder(machine.path() + "registry", machine.path() + "run/registry");
    using std::filesystem::perms;
    struct Case {
        HKEY root;
        DWORD options;
        std::string store;  // where the key's folder lies
        perms folder, values;
    } cases[] = {
        // The machine's keys, volatile ones included, are read by every user.
        {HKEY_LOCAL_MACHINE, 0, machine.path() + "registry", perms(0755), perms(0644)},
        {HKEY_LOCAL_MACHINE, REG_OPTION_VOLATILE, machine.path() + "run/registry", perms(0755),
         perms(0644)},
        {HKEY_CURRENT_USER, 0, home.config() + "/pictrans/registry", perms(0700), perms(0600)},
        {HKEY_CURRENT_USER, REG_OPTION_VOLATILE, home.runtime() + "/pictrans/registry", perms(0700),
         perms(0600)},
    };
    // Not even a strict umask narrows them.
    const mode_t umaskBefore = umask(077);
    for (const Case& c : cases) {
        const std::wstring name = c.options ? L"Session" : L"Lasting";
        Key key;
        EXPECT_EQ(Create(c.root, (L"Software\\Pictrans\\" + name).c_str(), c.options, key),
                  ERROR_SUCCESS);
        EXPECT_EQ(SetText(key.handle, L"v", name), ERROR_SUCCESS);
    }
    umask(umaskBefore);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        const std::string key =
            c.store + (c.options ? "/software/pictrans/session" : "/software/pictrans/lasting");
        for (const std::string& folder : {c.store, c.store + "/software", key})
            EXPECT_EQ(std::filesystem::status(folder).permissions(), c.folder) << folder;
        EXPECT_EQ(std::filesystem::status(key + "/.values").permissions(), c.values);
    }
    // After a restart the machine's volatile key is gone, its lasting one not.
    std::filesystem::remove_all(machine.path() + "run");
    Key gone, kept;
    EXPECT_EQ(win::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Pictrans\\Session", 0, KEY_READ,
                                 &gone.handle),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(win::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Pictrans\\Lasting", 0, KEY_READ,
                                 &kept.handle),
              ERROR_SUCCESS);
    EXPECT_EQ(GetText(kept.handle, L"v"), L"Lasting");
    // Without a folder for them, the machine keeps no volatile keys.
    win::SetMachineRegistryFolder(machine.path() + "registry");
    Key none;
    EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, L"Software\\Other", REG_OPTION_VOLATILE, none),
              ERROR_ACCESS_DENIED);
}

TEST(Registry, HandWrittenMachineStoreIsReadAndBrokenFilesAreLeftAlone) {
    IsolatedHome home;
    ScratchDir machine;
    win::SetMachineRegistryFolder(machine.path() + "registry");
    std::filesystem::create_directories(machine.path() + "registry/software/pictrans");
    std::string values = machine.path() + "registry/software/pictrans/.values";
    ASSERT_TRUE(WriteFile(values,
                          "# written by the installer\r\n\"PackageName\"=\"pkg-44\"\r\n"
                          "\"Bytes\"=hex(3):00,ff,10\r\n\r\n@=dword:00000007\r\n"));
    Key key;
    ASSERT_EQ(
        win::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Pictrans", 0, KEY_READ, &key.handle),
        ERROR_SUCCESS);
    EXPECT_EQ(GetText(key.handle, L"PackageName"), L"pkg-44");
    BYTE bytes[8] = {};
    DWORD type = 0, size = sizeof bytes;
    ASSERT_EQ(win::RegQueryValueExW(key.handle, L"Bytes", nullptr, &type, bytes, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), std::string("\x00\xff\x10", 3));

    for (const std::string& broken :
         {std::string("\"PackageName\"=\"no end\n"), std::string("PackageName=1\n"),
          std::string("\"a\"=dword:12\n"), std::string("\"a\"=hex(3):0g\n"),
          std::string(2 << 20, 'x')}) {
        ASSERT_TRUE(WriteFile(values, broken));
        LONG status = 0;
        GetText(key.handle, L"PackageName", &status);
        EXPECT_EQ(status, ERROR_BADDB) << broken.substr(0, 20);
        EXPECT_EQ(ReadFile(values), broken);
    }
    Key missing;
    EXPECT_EQ(
        win::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Other", 0, KEY_READ, &missing.handle),
        ERROR_FILE_NOT_FOUND);
}

TEST(Registry, BrokenUserStoreRefusesWritesInsteadOfLosingThem) {
    IsolatedHome home;
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, L"Software\\Broken", 0, key), ERROR_SUCCESS);
    std::string values = home.config() + "/pictrans/registry/software/broken/.values";
    ASSERT_TRUE(WriteFile(values, "\x01\x02 not a registry file"));
    EXPECT_EQ(SetText(key.handle, L"v", L"1"), ERROR_BADDB);
    EXPECT_EQ(ReadFile(values), "\x01\x02 not a registry file");
}

TEST(Registry, CurrentVersionNamesTheRunningSystem) {
    IsolatedHome home;
    ScratchDir machine;
    win::SetMachineRegistryFolder(machine.path() + "none");
    Key key;
    ASSERT_EQ(
        win::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion",
                           0, KEY_READ, &key.handle),
        ERROR_SUCCESS);
    EXPECT_EQ(win::ToUtf8(GetText(key.handle, L"CurrentVersion")), win::RunningSystemName());
    LONG status = 0;
    GetText(key.handle, L"ProductName", &status);
    EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
}

TEST(Registry, HandlesCloseOnceAndBackupsNeedPrivileges) {
    IsolatedHome home;
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, L"Software\\Pictrans", 0, key), ERROR_SUCCESS);
    EXPECT_EQ(win::RegSaveKeyW(key.handle, L"/tmp/x", nullptr), ERROR_PRIVILEGE_NOT_HELD);
    EXPECT_EQ(win::RegRestoreKeyW(key.handle, L"/tmp/x", REG_WHOLE_HIVE_VOLATILE),
              ERROR_PRIVILEGE_NOT_HELD);
    EXPECT_EQ(win::RegCloseKey(key.handle), ERROR_SUCCESS);
    EXPECT_EQ(win::RegCloseKey(key.handle), ERROR_INVALID_HANDLE);
    LONG status = 0;
    GetText(key.handle, L"v", &status);
    EXPECT_EQ(status, ERROR_INVALID_HANDLE);
    key.handle = nullptr;
}

TEST(OsRelease, NamesTheSystemFromItsFields) {
    struct Case {
        const char* contents;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
         "(bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\r\nVERSION_ID=40\r\n", "Fedora 40"},
        {"# comment\nNAME='Arch Linux'\n", "Arch Linux"},
        {"PRETTY_NAME=\"A \\\"quoted\\\" one\"\n", "A \"quoted\" one"},
        {"", "Linux"},
        {"garbage without equals\n\x01\x02", "Linux"},
    };
    for (const auto& c : cases) EXPECT_EQ(win::SystemNameFromOsRelease(c.contents), c.name);
}

}  // namespace
