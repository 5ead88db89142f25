#include "common/urldownloader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/localserver.h"
#include "support/scratchdir.h"
#include "win/handles.h"
#include "win/text.h"

namespace {

// The downloader's counterpart on 127.0.0.1, for the length of a test.
class DownloadServer {
public:
    DownloadServer()
        : m_server([](httplib::Server& s) {
              s.Get("/file", [](const httplib::Request& req, httplib::Response& res) {
                  res.set_content("agent=" + req.get_header_value("User-Agent"), "text/plain");
              });
              s.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
                  res.set_redirect("/file");
              });
              s.Get("/to", [](const httplib::Request& req, httplib::Response& res) {
                  res.set_redirect(req.get_param_value("url"));
              });
              s.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
                  res.set_content("", "text/plain");
              });
              s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
                  res.set_content("<h1>Not here</h1>", "text/html");
              });
          }) {}
    CDuiString Url(const std::string& path) const {
        return CDuiString(
            win::FromUtf8("http://127.0.0.1:" + std::to_string(m_server.Port()) + path));
    }

private:
    LocalServer m_server;
};

TEST(UrlDownloader, SavesTheBodyWhateverTheStatusFollowingRedirects) {
    DownloadServer server;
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
    DownloadServer server;
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("keep.exe"), "previous"));
    std::string closed = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/file";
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
    DownloadServer server;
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
