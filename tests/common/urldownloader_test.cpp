#include "common/urldownloader.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <thread>

#include <gtest/gtest.h>

#include "support/scratchdir.h"
#include "win/text.h"

namespace {

// A server on 127.0.0.1 with an ephemeral port, for the length of a test.
class LocalServer {
public:
    LocalServer() {
        m_server.Get("/file", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("agent=" + req.get_header_value("User-Agent"), "text/plain");
        });
        m_server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/file");
        });
        m_server.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/plain");
        });
        m_server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            res.set_content("<h1>Not here</h1>", "text/html");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        m_server.stop();
        m_thread.join();
    }
    CDuiString Url(const std::string& path) const {
        return CDuiString(win::FromUtf8("http://127.0.0.1:" + std::to_string(m_port) + path));
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// A port on which nobody listens: bound, then released.
int ClosedPort() {
    httplib::Server probe;
    return probe.bind_to_any_port("127.0.0.1");
}

TEST(UrlDownloader, SavesTheBodyWhateverTheStatusFollowingRedirects) {
    LocalServer server;
    ScratchDir tmp;
    UrlDownloader d;
    EXPECT_EQ(d.Download(server.Url("/moved"), CDuiString(tmp.wfile("a.exe"))), 0);
    EXPECT_EQ(ReadFile(tmp.file("a.exe")), "agent=DaveDA/1.0");
    EXPECT_EQ(d.Download(server.Url("/nothing"), CDuiString(tmp.wfile("a.exe"))), 0);
    EXPECT_EQ(ReadFile(tmp.file("a.exe")), "<h1>Not here</h1>");
    EXPECT_EQ(d.Download(server.Url("/empty"), CDuiString(tmp.wfile("a.exe"))), 0);
    struct stat st {};
    ASSERT_EQ(stat(tmp.file("a.exe").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

TEST(UrlDownloader, UnreachableHostGivesMinusOneAndKeepsTheFile) {
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("keep.exe"), "previous"));
    CDuiString url(win::FromUtf8("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/file"));
    EXPECT_EQ(UrlDownloader().Download(url, CDuiString(tmp.wfile("keep.exe"))), -1);
    EXPECT_EQ(ReadFile(tmp.file("keep.exe")), "previous");
    EXPECT_EQ(UrlDownloader().Download(L"notascheme://x", CDuiString(tmp.wfile("keep.exe"))), -1);
}

TEST(UrlDownloader, MissingFolderGivesZeroAndRelativeNamesLandInTheCurrentFolder) {
    LocalServer server;
    ScratchDir tmp;
    EXPECT_EQ(UrlDownloader().Download(server.Url("/file"), CDuiString(tmp.wfile("no/such/x.exe"))),
              0);
    struct stat st {};
    EXPECT_NE(stat(tmp.file("no").c_str(), &st), 0);

    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    EXPECT_EQ(UrlDownloader().Download(server.Url("/file"), L"rel.exe"), 0);
    EXPECT_EQ(ReadFile(tmp.file("rel.exe")), "agent=DaveDA/1.0");
}

}  // namespace
