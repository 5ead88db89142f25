#include "common/urldownloader.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <thread>

#include <gtest/gtest.h>

#include "support/scratchdir.h"
#include "win/handles.h"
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
        m_server.Get("/to", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("url"));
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

// A port on which nobody listens: bound, then closed, so that a connection
// is refused at once.
int ClosedPort() {
    win::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (!fd || bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), size) != 0 ||
        getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &size) != 0)
        return 1;
    return ntohs(addr.sin_port);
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
    LocalServer server;
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("keep.exe"), "previous"));
    std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/file";
    // Directly, and through a redirect that leads there.
    for (const CDuiString& url :
         {CDuiString(win::FromUtf8(closed)), server.Url("/to?url=" + closed)}) {
        EXPECT_EQ(UrlDownloader().Download(url, CDuiString(tmp.wfile("keep.exe"))), -1)
            << url.str();
        EXPECT_EQ(ReadFile(tmp.file("keep.exe")), "previous");
    }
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
