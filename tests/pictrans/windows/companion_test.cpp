// The companion program's download: into a new file of the private
// temporary folder, handed to the desktop's opener only with a valid
// signature by the project's key; without an address the button is hidden.
#include <sys/stat.h>

#include <QWidget>
#include <filesystem>
#include <fstream>

#include "common/filesignature.h"
#include "mainwindowtest.h"
#include "support/localserver.h"
#include "support/signingkey.h"

using namespace DuiLib;

class CompanionTest : public MainWindowTest {
protected:
    // Each test opens the window itself through OpenWithAddress, once the settings with its
    // address are written.
    bool CreatesWindow() const override { return false; }
    void SetUp() override {
        MainWindowTest::SetUp();
        // A private temporary folder, and an opener that notes what it was given.
        std::filesystem::create_directories(Home().file("tmp"));
        setenv("TMPDIR", Home().file("tmp").c_str(), 1);
        std::filesystem::create_directories(Home().file("bin"));
        // The script writes its argument to "opening" and then renames that to "opened". Opened()
        // waits only for "opened" to exist, so writing to it directly could let the test read half
        // a path.
        ASSERT_TRUE(WriteFile(Home().file("bin/xdg-open"),
                              "#!/bin/sh\nprintf '%s' \"$1\" > '" + Home().file("opening") + "' && mv '" + Home().file("opening") +
                                  "' '" + Home().file("opened") + "'\n"));
        chmod(Home().file("bin/xdg-open").c_str(), 0755);
        m_path = std::getenv("PATH");
        setenv("PATH", (Home().file("bin") + ":" + m_path).c_str(), 1);
        // The program is pointed at the public half of m_key, so whatever a test signs with m_key
        // counts as signed by the project.
        ASSERT_TRUE(m_key.WritePublicKey(Home().file("key.pem")));
        SetProgramSigningKeyPathForTests(CDuiString(win::FromUtf8(Home().file("key.pem"))));
    }
    void TearDown() override {
        SetProgramSigningKeyPathForTests(L"");
        setenv("PATH", m_path.c_str(), 1);
        unsetenv("TMPDIR");
        MainWindowTest::TearDown();
    }
    void OpenWithAddress(const std::string& url) {
        WriteSettings("[COMMON]\nSAVEPATH=" + OutFolder() + "\n[WEB]\nCOMPANIONURL=" + url + "\n");
        OpenMainWindow();
    }
    // Answers the next message box with its button; notes its text.
    void AnswerBox(const wchar_t* button, std::wstring& text) {
        // The handler keeps a reference to text and runs later, so the caller's string must live
        // until the box has been answered.
        uitest::OnNextModal([button, &text](QWidget* shown) {
            WindowImplBase* box = uitest::WindowOf(shown);
            ASSERT_NE(box, nullptr);
            text = uitest::Find(*box, L"msglbltext")->GetText().str();
            uitest::Click(*box, button);
        });
    }
    // What the opener was given, after its process had time to run.
    std::string Opened() {
        uitest::RunUntil([&] { return std::filesystem::exists(Home().file("opened")); });
        return ReadFile(Home().file("opened"));
    }
    // The downloads left in the private temporary folder.
    int Downloads() {
        int n = 0;
        // The walk is recursive because a download lies in a "pictrans-" subfolder of the
        // temporary folder. Searching backwards from position 0 can match only at the very start
        // of the name, so each fitting entry adds 1 and every other adds 0.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Home().file("tmp")))
            n += entry.path().filename().string().rfind("downloadgiftmp-", 0) == 0;
        return n;
    }

    TestSigningKey m_key;
    std::string m_path;
    // 50,009 bytes with a tail unlike the rest, so a download cut short would match neither the
    // content nor the signature.
    const std::string m_installer = std::string(50000, 'p') + "installer";
};

TEST_F(CompanionTest, WithoutAnAddressTheButtonIsHidden) {
    OpenWithAddress("");
    EXPECT_FALSE(uitest::Find(main, L"gifadownloadgifapp")->IsVisible());
}

TEST_F(CompanionTest, ASignedInstallerGoesToTheOpener) {
    LocalServer server([&](httplib::Server& s) {
        s.Get("/gif/setup.deb", [&](const httplib::Request&, httplib::Response& r) {
            r.set_content(m_installer, "application/octet-stream");
        });
        // The signature is fetched from the installer's own address with ".sig" added, and covers
        // exactly the bytes served there.
        s.Get("/gif/setup.deb.sig", [&](const httplib::Request&, httplib::Response& r) {
            r.set_content(m_key.Sign(m_installer), "application/octet-stream");
        });
    });
    // The host text already ends with a slash, so the path is added without one.
    OpenWithAddress("http://" + server.Host() + "gif/setup.deb");
    ASSERT_TRUE(uitest::Find(main, L"gifadownloadgifapp")->IsVisible());
    std::wstring question;
    AnswerBox(L"umbbtnok", question);
    Press(L"gifadownloadgifapp");
    EXPECT_EQ(question, L"下载成功，是否安装gif软件");
    const std::string opened = Opened();
    EXPECT_EQ(opened.rfind(Home().file("tmp/pictrans-"), 0), 0u) << opened;
    EXPECT_TRUE(opened.ends_with(".deb")) << opened;
    // Compared inside EXPECT_TRUE so that a failure does not print both 50 kB strings.
    EXPECT_TRUE(ReadFile(opened) == m_installer);
    // A second download is a new file; the current folder holds none.
    AnswerBox(L"umbbtnok", question);
    Press(L"gifadownloadgifapp");
    // Two files show that the second download did not overwrite the first, which the opener may
    // still be using.
    EXPECT_EQ(Downloads(), 2);
    EXPECT_FALSE(std::filesystem::exists("downloadgiftmp.exe"));
}

TEST_F(CompanionTest, AnythingButOurSignatureStartsNothing) {
    TestSigningKey other;
    LocalServer server([&](httplib::Server& s) {
        s.Get("/signed-by-another.deb", [&](const httplib::Request&, httplib::Response& r) {
            r.set_content(m_installer, "application/octet-stream");
        });
        s.Get("/signed-by-another.deb.sig", [&](const httplib::Request&, httplib::Response& r) {
            r.set_content(other.Sign(m_installer), "application/octet-stream");
        });
        // No ".sig" route exists for this file, so the request for its signature finds nothing.
        s.Get("/unsigned.deb", [&](const httplib::Request&, httplib::Response& r) {
            r.set_content(m_installer, "application/octet-stream");
        });
    });
    // The address is read at each click.
    OpenWithAddress("http://" + server.Host() + "signed-by-another.deb");
    std::wstring question, refusal;
    // One press shows two boxes: the install question, accepted here, and then the refusal.
    AnswerBox(L"umbbtnok", question);
    AnswerBox(L"umbbtnok", refusal);
    Press(L"gifadownloadgifapp");
    EXPECT_EQ(refusal, L"安装包没有有效的签名，已停止安装。");
    WriteSettings("[WEB]\nCOMPANIONURL=http://" + server.Host() + "unsigned.deb\n");
    AnswerBox(L"umbbtnok", question);
    AnswerBox(L"umbbtnok", refusal);
    // Emptied so that the check below cannot pass on the text left by the first press.
    refusal.clear();
    Press(L"gifadownloadgifapp");
    EXPECT_EQ(refusal, L"安装包没有有效的签名，已停止安装。");
    // Neither refused installer stays behind in the temporary folder.
    EXPECT_EQ(Downloads(), 0);
    // An absent file cannot be waited for, so a wrongly started opener gets 200 ms to leave its
    // mark before the check.
    uitest::ProcessEvents(200);
    EXPECT_FALSE(std::filesystem::exists(Home().file("opened")));
}

TEST_F(CompanionTest, AFailedDownloadStartsNothing) {
    std::wstring failure;
    // Nothing listens on this port, so the connection itself fails and the failure message is the
    // only box to answer.
    OpenWithAddress("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/setup.deb");
    AnswerBox(L"umbbtnok", failure);
    Press(L"gifadownloadgifapp");
    EXPECT_EQ(failure, L"下载gif软件失败!");
    EXPECT_EQ(Downloads(), 0);
}

TEST_F(CompanionTest, ACancelledQuestionStartsNothing) {
    LocalServer server([&](httplib::Server& s) {
        s.Get("/setup.deb", [&](const httplib::Request&, httplib::Response& r) {
            r.set_content(m_installer, "application/octet-stream");
        });
    });
    std::wstring question;
    OpenWithAddress("http://" + server.Host() + "setup.deb");
    AnswerBox(L"umbbtncancel", question);
    Press(L"gifadownloadgifapp");
    EXPECT_EQ(question, L"下载成功，是否安装gif软件");
    // The question comes after the download has finished, so cancelling has to delete a complete
    // file.
    EXPECT_EQ(Downloads(), 0);
    uitest::ProcessEvents(200);
    EXPECT_FALSE(std::filesystem::exists(Home().file("opened")));
}
