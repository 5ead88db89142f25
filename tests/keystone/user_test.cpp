/*
 * Tests how user data is loaded from the config file, changed and saved again. Cases about the
 * file itself build TestUser objects, whose construction reads the file and whose end saves it;
 * inner scopes and temporaries therefore decide when the file is looked at. Cases about the
 * accessors use the one User object of the process and must lay out the config and registry before
 * the first GetInstance. The fixture gives every case its own home and machine registry.
 */
#include "keystone/user.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/freshprocess.h"
#include "support/isolatedhome.h"
#include "win/osrelease.h"
#include "win/registry.h"
#include "win/text.h"

// User is one object per process, made with the home, registry and config
// of the case that first asks for it: every case that asks for it runs
// alone, so that each meets a fresh one.

namespace {

// A user object of its own for every construction, with the element access
// that the accessors use.
class TestUser : public AbsUser {
public:
    using AbsUser::ConfigElement;
};

class UserConfig : public ::testing::Test {
protected:
    // The folder members already exist when SetUp runs, so the machine registry is redirected
    // before a test body can create a user.
    void SetUp() override { win::SetMachineRegistryFolder(m_machine.path() + "registry"); }

    std::string DataFolder() const { return m_home.home() + "Documents/Pictrans/"; }
    std::string ConfigFile() const { return DataFolder() + "config"; }
    std::string Config() const { return ReadFile(ConfigFile()); }
    void WriteConfig(const std::string& text) {
        std::filesystem::create_directories(DataFolder());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(WriteFile(ConfigFile(), text));
    }
    // Puts a value into the machine registry by writing the key's file directly. The key is a
    // folder path in lower case, and the line has the form "name"="text"; an earlier file for the
    // key is replaced.
    void MachineValue(const std::string& key, const std::string& line) {
        std::string folder = m_machine.path() + "registry/" + key;
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WriteFile(folder + "/.values", line + "\n"));
    }

    IsolatedHome m_home;
    ScratchDir m_machine;
};

TEST_F(UserConfig, FirstStartHoldsNothingAndLeavesNull) {
    {
        // The scope ends the object, and with it comes the save checked below. Asking for "uid"
        // and for the save path has added nothing to the config, so what is saved is still null.
        TestUser user;
        EXPECT_TRUE(user.IsUnlog());
        EXPECT_EQ(user.ConfigElement("uid"), "");
        EXPECT_EQ(user.Savepath(), win::FromUtf8(DataFolder() + "file"));
        EXPECT_TRUE(std::filesystem::is_directory(DataFolder() + "file"));
        EXPECT_FALSE(std::filesystem::exists(ConfigFile()));  // the default is not stored
    }
    EXPECT_EQ(Config(), "null\r\n");
    // Our own null holds nothing worth keeping aside.
    TestUser again;
    EXPECT_TRUE(again.IsUnlog());
    EXPECT_FALSE(std::filesystem::exists(ConfigFile() + ".bad"));
}

TEST_F(UserConfig, WritersSaveCompactSortedPrivateFiles) {
    TestUser user;
    // Setting an element saves at once; the file is complete while the object still lives.
    user.ConfigElement("uid", "42");
    EXPECT_EQ(Config(), "{\"uid\":\"42\"}\r\n");
    user.ConfigElement("nickname", "\xE5\x90\x8D\t\x01\xFF");
    user.Savepath(L"/out/\u56FE\u7247 dir");
    // Keys come out sorted, whatever order they were set in. The tab and the control character are
    // escaped, while the byte FF, which is not valid UTF-8, passes through unchanged.
    EXPECT_EQ(Config(),
              "{\"nickname\":\"\xE5\x90\x8D\\t\\u0001\xFF\",\"savepath\":\"/out/\xE5\x9B\xBE"
              "\xE7\x89\x87 dir\",\"uid\":\"42\"}\r\n");
    EXPECT_FALSE(user.IsUnlog());
    EXPECT_EQ(user.Savepath(), L"/out/\u56FE\u7247 dir");

    EXPECT_EQ(std::filesystem::status(ConfigFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Saving must leave no helper file behind in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
        EXPECT_TRUE(entry.path().filename() == "config" || entry.path().filename() == "file")
            << entry.path();

    // Made while the first object still lives, so it can only know what the setters have already
    // put into the file.
    TestUser reread;
    EXPECT_EQ(reread.ConfigElement("nickname"), "\xE5\x90\x8D\t\x01\xFF");

    // A folder whose name is not UTF-8 is stored as its bytes.
    std::wstring odd = win::FromUtf8("/out/a\xFF");
    reread.Savepath(odd);
    EXPECT_NE(Config().find("\"savepath\":\"/out/a\xFF\""), std::string::npos);
    EXPECT_EQ(TestUser().Savepath(), odd);
}

TEST_F(UserConfig, ReadersTakeValuesAsTheyFindThem) {
    WriteConfig(
        "{\"uid\":42,\"username\":true,\"nickname\":null,\"openid\":[1],\"openkey\":{\"a\":1},"
        "\"nickpath\":-7.5,\"savepath\":\"/s/\xE5\x9B\xBE\"}\r\n");
    TestUser user;
    // Numbers and booleans are handed out as their text; null, arrays, objects and missing keys
    // all give an empty string.
    EXPECT_EQ(user.ConfigElement("uid"), "42");
    EXPECT_EQ(user.ConfigElement("username"), "true");
    EXPECT_EQ(user.ConfigElement("nickname"), "");
    EXPECT_EQ(user.ConfigElement("openid"), "");
    EXPECT_EQ(user.ConfigElement("openkey"), "");
    EXPECT_EQ(user.ConfigElement("nickpath"), "-7.5");
    EXPECT_EQ(user.ConfigElement("missing"), "");
    EXPECT_EQ(user.Savepath(), L"/s/\u56FE");
    EXPECT_FALSE(user.IsUnlog());
}

TEST_F(UserConfig, BrokenConfigsAreSetAsideNotEmptied) {
    // Besides plain syntax errors, the list has valid JSON that is not an object, a repeated key,
    // a value of 5 MiB and 100000 nested arrays. The binary text gives its length, 4 + 7 = 11,
    // because it starts with a zero byte that would otherwise end it.
    const std::string cases[] = {
        "{\"uid\":\"1\"} // a comment\n",
        "/* comment */ {\"uid\":\"1\"}",
        "{\"uid\":\"1\",",
        std::string("\x00\x01\xFE\xFF binary", 11),
        "[\"uid\", \"1\"]",
        "\"a bare string\"",
        "12",
        "{\"uid\":\"1\"} trailing",
        "{\"uid\":\"1\",\"uid\":\"2\"}",
        "{\"uid\":\"" + std::string(5 << 20, 'x') + "\"}",
        "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const auto& contents : cases) {
        WriteConfig(contents);
        {
            TestUser user;
            EXPECT_TRUE(user.IsUnlog()) << contents.substr(0, 30);
            // The file is moved, not copied: construction leaves no config, and all its bytes are
            // under the .bad name. Every round replaces the .bad file of the one before.
            EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
            EXPECT_EQ(ReadFile(ConfigFile() + ".bad"), contents);
            // The user stays usable after a broken config, and the new file holds nothing of the
            // old one.
            user.ConfigElement("uid", "fresh");
        }
        EXPECT_EQ(Config(), "{\"uid\":\"fresh\"}\r\n");
    }
}

TEST_F(UserConfig, EmptyFilesAndNonFilesGiveANullConfig) {
    WriteConfig("");
    EXPECT_TRUE(TestUser().IsUnlog());
    // An empty file has nothing to keep, so none is set aside.
    EXPECT_FALSE(std::filesystem::exists(ConfigFile() + ".bad"));
    std::filesystem::remove(ConfigFile());
    // A pipe in its place must not block the start.
    ASSERT_EQ(mkfifo(ConfigFile().c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and here none will come.
    EXPECT_TRUE(TestUser().IsUnlog());
}

TEST_F(UserConfig, UserFieldsHistoryAndLogout) {
    if (!RunsAlone()) return;
    // The registry value and the config must be in place before GetInstance, which makes the
    // object from them.
    MachineValue("software/pictrans", "\"PackageName\"=\"pkg 44\"");
    WriteConfig("{\"history\":[1,\"/a\",null,[\"x\"],\"/b\"],\"savepath\":\"/keep\"}");
    User* user = User::GetInstance();
    EXPECT_EQ(user, User::GetInstance());
    EXPECT_EQ(user->PackageName(), "pkg 44");
    EXPECT_EQ(user->SystemName(), win::RunningSystemName());
    // Entries that are not texts are skipped when listing, but the saves below still write them
    // back in their places.
    EXPECT_EQ(user->GetHistoryFiles(), (std::vector<std::wstring>{L"/a", L"/b"}));

    user->UserId("u1");
    user->Username("name");
    user->Nickname("\xE5\x90\x8D");
    user->NickPhotoPath("/p.png");
    user->Openid("oid");
    user->Openkey("okey");
    EXPECT_EQ(
        Config(),
        "{\"history\":[1,\"/a\",null,[\"x\"],\"/b\"],\"nickname\":\"\xE5\x90\x8D\","
        "\"nickpath\":\"/p.png\",\"openid\":\"oid\",\"openkey\":\"okey\",\"savepath\":\"/keep\","
        "\"uid\":\"u1\",\"username\":\"name\"}\r\n");
    EXPECT_EQ(user->UserId(), "u1");
    EXPECT_EQ(user->Username(), "name");
    EXPECT_EQ(user->Nickname(), "\xE5\x90\x8D");
    EXPECT_EQ(user->NickPhotoPath(), "/p.png");
    EXPECT_EQ(user->Openid(), "oid");
    EXPECT_EQ(user->Openkey(), "okey");

    // Adding does not save; removing the first of two equal entries does.
    std::string saved = Config();
    user->AddHistoryFile(L"/\u56FE");
    user->AddHistoryFile(L"/a");
    EXPECT_EQ(Config(), saved);
    EXPECT_EQ(user->GetHistoryFiles(),
              (std::vector<std::wstring>{L"/a", L"/b", L"/\u56FE", L"/a"}));
    // Only the first "/a" goes; the one added last stays at the end, and the entries that are not
    // texts keep their order.
    user->RemoveHistoryFile(L"/a");
    EXPECT_EQ(user->GetHistoryFiles(), (std::vector<std::wstring>{L"/b", L"/\u56FE", L"/a"}));
    EXPECT_NE(Config().find("\"history\":[1,null,[\"x\"],\"/b\",\"/\xE5\x9B\xBE\",\"/a\"]"),
              std::string::npos);
    // With the file gone, any save would bring it back, so its absence shows that removing an
    // unlisted entry writes nothing.
    std::filesystem::remove(ConfigFile());
    user->RemoveHistoryFile(L"/not listed");
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));

    user->Domain("d");
    user->Logout();
    // Logout drops every config element but the save path. The package name and the domain are not
    // in the config and outlive it, as the checks below show.
    EXPECT_EQ(Config(), "{\"savepath\":\"/keep\"}\r\n");
    EXPECT_TRUE(user->IsUnlog());
    EXPECT_EQ(user->UserId(), "");
    EXPECT_EQ(user->PackageName(), "pkg 44");
    EXPECT_EQ(user->Domain(), "d");
}

TEST_F(UserConfig, TheConfigIsSavedAtExit) {
    if (!RunsAlone()) return;
    // The statement runs in a child process, where std::exit destroys static objects. Adding a
    // history entry doesn't save by itself, so the entry found in the file afterwards was written
    // on the way out.
    EXPECT_EXIT(
        {
            User::GetInstance()->AddHistoryFile(L"/kept at exit");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Config(), "{\"history\":[\"/kept at exit\"]}\r\n");
}

TEST_F(UserConfig, LogoutStoresTheDefaultFolder) {
    if (!RunsAlone()) return;
    User* user = User::GetInstance();
    user->UserId("u1");
    user->Logout();
    // No save path was ever set; unlike a mere start, logging out writes the default into the
    // file.
    EXPECT_EQ(Config(), "{\"savepath\":\"" + DataFolder() + "file\"}\r\n");
}

TEST_F(UserConfig, RegistryTextsOf99UnitsAreRead) {
    if (!RunsAlone()) return;
    // With its terminator this is 100 units, or 200 bytes, the most a registry read takes. The
    // next case has one more letter and gets "unknown".
    MachineValue("software/pictrans", "\"PackageName\"=\"" + std::string(99, 'p') + "\"");
    EXPECT_EQ(User::GetInstance()->PackageName(), std::string(99, 'p'));
}

TEST_F(UserConfig, LongerRegistryTextsAreUnknown) {
    if (!RunsAlone()) return;
    MachineValue("software/pictrans", "\"PackageName\"=\"" + std::string(100, 'p') + "\"");
    EXPECT_EQ(User::GetInstance()->PackageName(), "unknown");
}

TEST_F(UserConfig, ServerFieldsPassBetweenThreads) {
    if (!RunsAlone()) return;
    User* user = User::GetInstance();
    std::thread worker([user] {
        for (int i = 0; i < 2000; ++i) {
            user->Domain("domain" + std::to_string(i));
            user->UserInfoUrl("https://u/" + std::to_string(i));
            user->NeedBingPhone(i % 2 == 1);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        std::string domain = user->Domain();
        // Empty is right before the worker's first write; otherwise a mixed or half-written text
        // could show here.
        EXPECT_TRUE(domain.empty() || domain.starts_with("domain"));
        // The results don't matter: the calls are there to read while the other thread writes.
        user->UserInfoUrl();
        user->NeedBingPhone();
    }
    worker.join();
    // After the join the last round counts: i is 1999, which is odd, so the flag ends as true.
    EXPECT_EQ(user->Domain(), "domain1999");
    EXPECT_EQ(user->UserInfoUrl(), "https://u/1999");
    EXPECT_TRUE(user->NeedBingPhone());
}

}  // namespace
