/*
 * Downloads from a small HTTP server on the local machine and checks the result together with the
 * bytes at the target path. DownloadServer has a route for each kind of reply, and Url builds the
 * address from the port of its LocalServer. A result of 0 covers more than a good reply: an error
 * page and a missing target folder give 0 too. With -1 the transfer did not complete, and the
 * target must hold what it held before.
 */
#include "common/urldownloader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/localserver.h"
#include "support/scratchdir.h"
#include "win/handles.h"
#include "win/text.h"

namespace {

// The downloader's counterpart on 127.0.0.1, for the length of a test.
constexpr long long kTestLimit = 1000;

// The routes are set up in the function handed to LocalServer, so a test just constructs this
// object and asks it for addresses. It has to outlive the downloads made from it.
class DownloadServer {
public:
    DownloadServer()
        : m_server([](httplib::Server& s) {
              // Sends the User-Agent back as the body, so the saved file shows which agent text
              // the downloader sent.
              s.Get("/file", [](const httplib::Request& req, httplib::Response& res) {
                  res.set_content("agent=" + req.get_header_value("User-Agent"), "text/plain");
              });
              s.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
                  res.set_redirect("/file");
              });
              // The target comes from the query, since the port it contains is known just at run
              // time.
              s.Get("/to", [](const httplib::Request& req, httplib::Response& res) {
                  res.set_redirect(req.get_param_value("url"));
              });
              s.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
                  res.set_content("", "text/plain");
              });
              // Declares more than the limit of the tests below.
              s.Get("/declared-huge", [](const httplib::Request&, httplib::Response& res) {
                  // 3000 bytes are declared against a limit of 1000, so the length in the header
                  // is already enough to refuse the body.
                  res.set_content_provider(kTestLimit * 3, "application/octet-stream",
                                           [](size_t, size_t, httplib::DataSink& sink) {
                                               return sink.write(std::string(100, 'h').data(), 100);
                                           });
              });
              // Chunks without a declared length, past the limit.
              s.Get("/chunked-huge", [](const httplib::Request&, httplib::Response& res) {
                  res.set_chunked_content_provider(
                      "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                          // The offset grows by 100 with each chunk, so the body ends after three
                          // times the limit has been offered. With no length in the header, the
                          // excess shows just by counting what arrives.
                          if (offset > kTestLimit * 3) return false;
                          return sink.write(std::string(100, 'c').data(), 100);
                      });
              });
              // Half the declared body, then the connection closes.
              s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
                  res.set_content_provider(1000, "application/octet-stream",
                                           [](size_t offset, size_t, httplib::DataSink& sink) {
                                               // The second call sees offset 500 and gives up, so
                                               // the other 500 declared bytes are never sent.
                                               if (offset >= 500) return false;
                                               return sink.write(std::string(500, 'x').data(), 500);
                                           });
              });
              // Two bytes a second, until the client gives up.
              s.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
                  res.set_chunked_content_provider(
                      "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                          // A byte comes every half second, so the line is never quiet for the two
                          // seconds that the test sets as stallSeconds. Waiting for silence alone
                          // would not end this transfer.
                          std::this_thread::sleep_for(std::chrono::milliseconds(500));
                          // is_writable ends the reply once the client has gone, and the 200 bytes
                          // bound it in any case.
                          return offset < 200 && sink.is_writable() && sink.write("t", 1);
                      });
              });
              // A path without a route gets status 404 from httplib, and this handler supplies the
              // page for it.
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
    // The saved text is the body of /file, not that of the redirect.
    EXPECT_EQ(d.Download(server.Url("/moved"), CDuiString(tmp.wfile("a.exe"))), 0);
    EXPECT_EQ(ReadFile(tmp.file("a.exe")), "agent=DaveDA/1.0");
    // The same target is used again, so each download has to replace the whole content. The empty
    // body must leave a file of 0 bytes, not the page from before.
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
        // The old content after a failed connection shows that the target is not emptied ahead of
        // the reply.
        EXPECT_EQ(UrlDownloader().Download(url, CDuiString(tmp.wfile("keep.exe"))), -1)
            << url.str();
        EXPECT_EQ(ReadFile(tmp.file("keep.exe")), "previous");
    }
    // A scheme the downloader does not know ends like a failed connection.
    EXPECT_EQ(UrlDownloader().Download(L"notascheme://x", CDuiString(tmp.wfile("keep.exe"))), -1);
}

TEST(UrlDownloader, MissingFolderGivesZeroAndRelativeNamesLandInTheCurrentFolder) {
    DownloadServer server;
    ScratchDir tmp;
    // The result is 0 although nothing is saved, and the missing folder is not created. A caller
    // that needs the file has to look for it.
    EXPECT_EQ(UrlDownloader().Download(server.Url("/file"), CDuiString(tmp.wfile("no/such/x.exe"))),
              0);
    struct stat st {};
    EXPECT_NE(stat(tmp.file("no").c_str(), &st), 0);

    // chdir applies to the whole process, which is why the plain name in the next call lands in
    // tmp.
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    EXPECT_EQ(UrlDownloader().Download(server.Url("/file"), L"rel.exe"), 0);
    EXPECT_EQ(ReadFile(tmp.file("rel.exe")), "agent=DaveDA/1.0");
}

// Whatever goes wrong on the way, the file at the path keeps what it held
// and the result is -1: a body that is too large (declared or chunked), cut
// short, trickling, never answered, or a server that never connects.
TEST(UrlDownloader, ATransferThatDoesNotCompleteLeavesTheFileAsItWas) {
    DownloadServer server;
    SilentServer silent(false), full(true);
    auto url = [](const SilentServer& s) { return CDuiString(win::FromUtf8(s.Url())); };
    ScratchDir tmp;
    // Two seconds keep the waiting cases short, and 1000 bytes keep the oversized bodies small.
    DownloadLimits limits;
    limits.maxBytes = kTestLimit;
    limits.stallSeconds = 2;
    limits.connectSeconds = 2;
    const std::pair<const char*, CDuiString> cases[] = {
        {"declared too large", server.Url("/declared-huge")},
        {"chunked too large", server.Url("/chunked-huge")},
        {"cut at half", server.Url("/cut")},
        {"two bytes a second", server.Url("/trickle")},
        {"never answers", url(silent)},
        {"never connects", url(full)},
    };
    for (const auto& [what, url] : cases) {
        // Written again for each case, so a case that changes the file cannot make the next one
        // fail.
        ASSERT_TRUE(WriteFile(tmp.file("setup.exe"), "previous"));
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(UrlDownloader().Download(url, CDuiString(tmp.wfile("setup.exe")), limits), -1)
            << what;
        // Wide room above the two-second limits, yet short enough to notice a transfer that is
        // left running: /trickle alone would last 200 * 0.5 = 100 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << what;
        EXPECT_EQ(ReadFile(tmp.file("setup.exe")), "previous") << what;
    }
    // A body within the limit still arrives whole.
    EXPECT_EQ(
        UrlDownloader().Download(server.Url("/file"), CDuiString(tmp.wfile("setup.exe")), limits),
        0);
    // 16 bytes against a limit of 1000: the same limits that ended the cases above do not get in
    // the way of an ordinary body.
    EXPECT_EQ(ReadFile(tmp.file("setup.exe")), "agent=DaveDA/1.0");
}

// A link planted at the target is replaced by the download; the file it
// points to stays as it was.
TEST(UrlDownloader, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    DownloadServer server;
    ScratchDir tmp;
    ASSERT_TRUE(WriteFile(tmp.file("victim"), "precious"));
    ASSERT_EQ(symlink(tmp.file("victim").c_str(), tmp.file("setup.exe").c_str()), 0);
    EXPECT_EQ(UrlDownloader().Download(server.Url("/file"), CDuiString(tmp.wfile("setup.exe"))), 0);
    EXPECT_EQ(ReadFile(tmp.file("victim")), "precious");
    struct stat st {};
    // lstat is needed here, since stat would follow a link that is still in place and report the
    // regular file behind it.
    ASSERT_EQ(lstat(tmp.file("setup.exe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFile(tmp.file("setup.exe")), "agent=DaveDA/1.0");
}

}  // namespace
