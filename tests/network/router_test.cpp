/*
 * Runs real transfers through the router against a local server and checks what reaches the
 * action. A test queues requests with Get or Post, each with a tagged record, then blocks in
 * WaitFor or WaitByTag until the tasks have finished and their records are released. Only then
 * does it look at codes, bodies and progress calls. Tasks may finish in another order than they
 * were queued, so results are matched by tag. The server's handlers share the fixture's gate and
 * its count of streamed bytes.
 */
#include "network/router.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "recorder.h"
#include "support/localserver.h"
#include "support/scratchdir.h"

namespace {

using Http::Router;
using Http::UploadedData;
using Http::URL;

constexpr size_t kBigBody = 1 << 20;
constexpr int kAtOnce = 10;
// A reply that goes on far past any limit: sent in pieces, without a length.
constexpr size_t kStreamBody = 64 << 20;
constexpr size_t kStreamPiece = 64 << 10;

// Holds every /gate request until ten have arrived (or a long time has
// passed): none is answered before the last comes in, so an answer of "10"
// means that ten ran together.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    int arrived = 0;

    // The count is never set back, so one gate serves one batch. If only nine requests came, each
    // would wait out its 20 seconds and answer with a number below "10", failing the test rather
    // than hanging it.
    std::string Pass() {
        std::unique_lock hold(lock);
        ++arrived;
        changed.notify_all();
        changed.wait_for(hold, std::chrono::seconds(20), [&] { return arrived >= kAtOnce; });
        return std::to_string(arrived);
    }
};

// Sends `size` bytes of "s" in chunks, counting what the connection took.
void Stream(httplib::Response& res, size_t size, std::atomic<size_t>& sent) {
    // The server calls the provider again and again after this function has returned, so the size
    // is captured by value and the counter must outlive the server's threads.
    res.set_chunked_content_provider(
        "application/octet-stream", [size, &sent](size_t offset, httplib::DataSink& sink) {
            // The last piece is cut to what is left. 64 MiB goes out as 1024 pieces of 64 KiB, and
            // the /limit route as exactly one.
            const std::string piece(std::min(kStreamPiece, size - offset), 's');
            // A failed write means that the client has gone; returning false ends the reply, and
            // the piece is not counted.
            if (!sink.write(piece.data(), piece.size())) return false;
            sent += piece.size();
            if (offset + piece.size() == size) sink.done();
            return true;
        });
}

void Routes(httplib::Server& server, Gate& gate, std::atomic<size_t>& sent) {
    using httplib::Request;
    using httplib::Response;
    server.Get("/ok",
               [](const Request&, Response& res) { res.set_content("hello body", "text/plain"); });
    server.Get("/missing", [](const Request&, Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    server.Get("/broken", [](const Request&, Response& res) {
        res.status = 500;
        res.set_content("server broke", "text/plain");
    });
    server.Get("/empty", [](const Request&, Response& res) { res.set_content("", "text/plain"); });
    server.Get("/moved", [](const Request&, Response& res) {
        res.status = 302;
        res.set_header("Location", "/ok");
        res.set_content("moved away", "text/plain");
    });
    // The target is sent back as it came over the wire, still percent-encoded, so a test can see
    // the router's own escaping.
    server.Get("/echo", [](const Request& req, Response& res) {
        res.set_content(req.target, "text/plain");
    });
    server.Get("/big", [](const Request&, Response& res) {
        res.set_content(std::string(kBigBody, 'b'), "application/octet-stream");
    });
    server.Get("/stream",
               [&sent](const Request&, Response& res) { Stream(res, kStreamBody, sent); });
    server.Get("/limit",
               [&sent](const Request&, Response& res) { Stream(res, Recorder::kLimit, sent); });
    server.Get("/gate", [&gate](const Request&, Response& res) {
        res.set_content(gate.Pass(), "text/plain");
    });
    // Each part as name|file name|contents, then the Expect header seen.
    server.Post("/upload", [](const Request& req, Response& res) {
        std::string parts;
        // The parts lie in a map sorted by name, so the reply lists them in name order and not in
        // the order they were sent.
        for (const auto& [name, part] : req.files)
            parts += name + "|" + part.filename + "|" + part.content + "\n";
        res.set_content(parts + "expect=" + req.get_header_value("Expect"), "text/plain");
    });
}

// How often a thread of this process has given up its processor to wait:
// every wake-up from a sleep ends in one more.
long VoluntarySwitches(pid_t thread) {
    // Gives -1 if the thread or the line is not found, which callers must tell from a real count.
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key)) return std::stol(line.substr(key.size()));
    }
    return -1;
}

class RouterTest : public ::testing::Test {
protected:
    URL At(const std::string& path, URL::AttribMap attribs = {}) {
        return URL(m_server.Host(), path, std::move(attribs));
    }
    // Each call makes a new record, whose release the recorder counts; the waits below depend on
    // one release per request.
    void Get(const URL& url, const std::string& tag) {
        Router::GetInstance().Get(url, &m_recorder, m_recorder.Record(tag));
    }
    // The finished tasks by tag, after `count` have finished and released
    // their records; a task finished twice would show here.
    std::map<std::string, Finished> WaitByTag(size_t count) {
        // A repeated tag keeps its first task only, so the map comes out smaller than the count
        // and a test that needs every task must check its size.
        std::map<std::string, Finished> byTag;
        const auto finished = m_recorder.WaitFor(count, count);
        EXPECT_EQ(finished.size(), count);
        for (const auto& task : finished) byTag.emplace(task.tag, task);
        return byTag;
    }

    // Declared before the server, whose threads use them.
    Gate m_gate;
    std::atomic<size_t> m_sent{0};
    Recorder m_recorder;
    // Members are destroyed in reverse order, so the server goes before the gate, the counter and
    // the recorder.
    LocalServer m_server{[this](httplib::Server& server) { Routes(server, m_gate, m_sent); }};
};

TEST_F(RouterTest, RepliesReachDoWithTheirBodyWhateverTheirStatus) {
    const std::map<std::string, std::string> expected{
        {"ok", "hello body"}, {"missing", "not here"}, {"broken", "server broke"},
        {"empty", ""},        {"moved", "moved away"},  // the redirect is not followed
    };
    for (const auto& [path, body] : expected) Get(At(path), path);
    auto byTag = WaitByTag(expected.size());
    ASSERT_EQ(byTag.size(), expected.size());
    for (const auto& [path, body] : expected) {
        EXPECT_EQ(byTag[path].code, CURLE_OK) << path;
        EXPECT_EQ(byTag[path].body, body) << path;
    }
    EXPECT_EQ(m_recorder.Released(), expected.size());
}

TEST_F(RouterTest, QueryValuesArriveEscaped) {
    // The pairs are given out of order and arrive sorted by key: empty, lang, q. Without escaping,
    // the & and = inside the value of q would start a pair of their own; the Chinese character
    // becomes its three UTF-8 bytes.
    Get(At("echo", {{"q", "a b&c=d"}, {"lang", "中"}, {"empty", ""}}), "echo");
    auto byTag = WaitByTag(1);
    EXPECT_EQ(byTag["echo"].body, "/echo?empty=&lang=%E4%B8%AD&q=a%20b%26c%3Dd");
}

TEST_F(RouterTest, FailedTransfersReachDoOnceWithLibcurlsCode) {
    const struct {
        URL url;
        CURLcode code;
    } cases[] = {
        {URL("nowhere.invalid/", "ok", {}), CURLE_COULDNT_RESOLVE_HOST},
        {URL("127.0.0.1:" + std::to_string(RefusedPort()) + "/", "ok", {}), CURLE_COULDNT_CONNECT},
        {URL("file:///etc/passwd"), CURLE_UNSUPPORTED_PROTOCOL},
    };
    // The expected code serves as the tag, so each result carries its own expectation, whichever
    // fails first.
    for (const auto& c : cases) Get(c.url, std::to_string(c.code));
    auto finished = m_recorder.WaitFor(std::size(cases), std::size(cases));
    ASSERT_EQ(finished.size(), std::size(cases));
    std::set<std::string> tags;
    for (const auto& f : finished) {
        EXPECT_EQ(std::to_string(f.code), f.tag);
        EXPECT_EQ(f.body, "");
        tags.insert(f.tag);
    }
    EXPECT_EQ(tags.size(), std::size(cases));  // each once, and released after it
}

// The one slow case: a server that takes the request and never answers
// holds the transfer for a minute, not for ever.
TEST_F(RouterTest, AServerThatNeverAnswersEndsTheTransferAfterAMinute) {
    SilentServer silent(false);
    const auto started = std::chrono::steady_clock::now();
    Get(URL(silent.Host(), "x", {}), "silent");
    // The wait is longer than the 90 seconds allowed below, so a late timeout still arrives and
    // fails on its duration.
    auto finished = m_recorder.WaitFor(1, 1, std::chrono::seconds(120));
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(90));
}

TEST_F(RouterTest, ProgressFollowsTheDownloadAndANonZeroAnswerAbortsIt) {
    // Both downloads run through one recorder and their progress calls may interleave, so the loop
    // below picks them apart by tag.
    Get(At("big"), "abort");
    Get(At("big"), "full");
    auto byTag = WaitByTag(2);
    EXPECT_EQ(byTag["abort"].code, CURLE_ABORTED_BY_CALLBACK);
    EXPECT_LT(byTag["abort"].body.size(), kBigBody);
    EXPECT_EQ(byTag["full"].code, CURLE_OK);
    EXPECT_EQ(byTag["full"].body, std::string(kBigBody, 'b'));

    double lastNow = 0, lastTotal = 0, lastTime = 0;
    int abortCalls = 0;
    for (const auto& call : m_recorder.ProgressCalls()) {
        EXPECT_EQ(call.ulTotal, 0.0);
        EXPECT_EQ(call.ulNow, 0.0);
        if (call.tag == "abort") ++abortCalls;
        if (call.tag != "full") continue;
        EXPECT_GE(call.dlNow, lastNow);
        EXPECT_GE(call.totalTime, lastTime);
        lastNow = call.dlNow;
        lastTotal = call.dlTotal;
        lastTime = call.totalTime;
    }
    // The first non-zero answer must be the last call for that task.
    EXPECT_EQ(abortCalls, 1);
    EXPECT_EQ(lastNow, kBigBody);
    EXPECT_EQ(lastTotal, kBigBody);
}

TEST_F(RouterTest, ABodyPastItsLimitEndsTheTransferBeforeItIsHeld) {
    // Three ways to meet the limit of 65536 bytes. /big declares 1048576 bytes and is refused
    // before any body is kept; /stream declares no length and fails once the data pass the limit;
    // /limit sends exactly 65536 bytes and succeeds, so the limit itself is still allowed.
    Get(At("big"), "limit declared");
    Get(At("stream"), "limit sent");
    Get(At("limit"), "limit reached");
    auto byTag = WaitByTag(3);
    EXPECT_EQ(byTag["limit declared"].code, CURLE_FILESIZE_EXCEEDED);
    EXPECT_EQ(byTag["limit declared"].body, "");
    EXPECT_EQ(byTag["limit sent"].code, CURLE_WRITE_ERROR);
    EXPECT_LE(byTag["limit sent"].body.size(), Recorder::kLimit);
    EXPECT_EQ(byTag["limit reached"].code, CURLE_OK);
    EXPECT_EQ(byTag["limit reached"].body, std::string(Recorder::kLimit, 's'));
    // The connection closed: the server could send no more than the socket
    // buffers hold (a few megabytes) beyond what was read.
    EXPECT_LT(m_sent.load(), kStreamBody / 4);
    for (const auto& call : m_recorder.ProgressCalls()) EXPECT_LE(call.held, Recorder::kLimit);
}

TEST_F(RouterTest, AnActionMayKeepTheBodyOutsideTheTask) {
    Get(At("big"), "aside");
    auto byTag = WaitByTag(1);
    EXPECT_EQ(byTag["aside"].code, CURLE_OK);
    EXPECT_EQ(byTag["aside"].body, "");
    // Compared as a truth value, so that a failure does not print a megabyte.
    EXPECT_TRUE(m_recorder.Aside() == std::string(kBigBody, 'b'));
    const auto calls = m_recorder.ProgressCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().dlNow, kBigBody);
    // The download is reported in full although the task never holds a byte: progress follows the
    // transfer, not the stored body.
    for (const auto& call : calls) EXPECT_EQ(call.held, 0u);
}

TEST_F(RouterTest, PostSendsTextValuesAndTheBytesOfNamedFiles) {
    ScratchDir dir;
    std::string bytes(2 << 20, '\0');  // big enough that libcurl would otherwise ask to continue
    // As 7 and 256 share no factor, the pattern runs through all 256 byte values, zero and line
    // ends among them, before it repeats. A part treated as text or cut at a zero would differ.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(WriteFile(dir.file("photo.bin"), bytes));
    // A kind that is neither TEXT nor FILEPATH is sent as text: the part "other" carries the path
    // itself, without a file name.
    const std::vector<UploadedData> fields{
        {UploadedData::TEXT, "note", "plain text"},
        {UploadedData::FILEPATH, "file", dir.file("photo.bin")},
        {static_cast<UploadedData::FIELD>(7), "other", dir.file("photo.bin")},
    };
    Router::GetInstance().Post(At("upload"), fields, &m_recorder, m_recorder.Record("post"));
    Router::GetInstance().Post(At("upload"), {{UploadedData::FILEPATH, "file", dir.file("none")}},
                               &m_recorder, m_recorder.Record("missing"));
    auto byTag = WaitByTag(2);
    EXPECT_EQ(byTag["post"].code, CURLE_OK);
    // Nothing follows "expect=", so the upload went out without an Expect header.
    const std::string expected = "file|photo.bin|" + bytes + "\nnote||plain text\nother||" +
                                 dir.file("photo.bin") + "\nexpect=";
    // Compared whole, reported short: the bytes run to megabytes.
    EXPECT_TRUE(byTag["post"].body == expected) << byTag["post"].body.substr(0, 100);
    // A file that cannot be opened ends the transfer with an error instead of sending an empty
    // part.
    EXPECT_EQ(byTag["missing"].code, CURLE_READ_ERROR);
}

TEST_F(RouterTest, RequestsMadeInsideDoRunLater) {
    // The hook runs for every finished task, so the check of the tag keeps "second" from queuing
    // another request without end.
    m_recorder.OnDo([this](const Http::Task& task) {
        auto* record = static_cast<const TagRecord*>(task.UserData());
        if (record->Tag() == "first") Get(At("ok"), "second");
    });
    Get(At("empty"), "first");
    auto byTag = WaitByTag(2);
    EXPECT_EQ(byTag["first"].code, CURLE_OK);
    EXPECT_EQ(byTag["second"].code, CURLE_OK);
    EXPECT_EQ(byTag["second"].body, "hello body");
}

TEST_F(RouterTest, AnIdleWorkerSleepsUntilARequestComes) {
    // The fixture's recorder keeps the hook after this test's locals are gone, so the hook shares
    // ownership of the number instead of pointing to a local.
    auto worker = std::make_shared<std::atomic<pid_t>>(0);
    m_recorder.OnDo([worker](const Http::Task&) { *worker = gettid(); });
    Get(At("ok"), "first");
    ASSERT_EQ(WaitByTag(1).size(), 1u);
    // Settled into its wait once two looks apart see no wake-up.
    long settled = VoluntarySwitches(*worker);
    // Allows the worker up to 40 * 50 ms = 2 seconds to finish the work that follows a transfer.
    for (int look = 0; look < 40; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const long now = VoluntarySwitches(*worker);
        if (now == settled) break;
        settled = now;
    }
    ASSERT_GE(settled, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    // A worker that polled at a shorter interval than the 350 ms pause would have raised the
    // count.
    EXPECT_EQ(VoluntarySwitches(*worker), settled);

    Get(At("ok"), "second");
    // The recorder counts from the start of the test, so two includes the first request.
    auto byTag = WaitByTag(2);
    EXPECT_EQ(byTag["second"].body, "hello body");
}

TEST_F(RouterTest, TenRequestsQueuedAtOnceAllRunTogether) {
    for (int i = 0; i < kAtOnce; ++i) Get(At("gate"), "gate" + std::to_string(i));
    auto finished = m_recorder.WaitFor(kAtOnce, kAtOnce);
    ASSERT_EQ(finished.size(), size_t(kAtOnce));
    std::set<unsigned long long> ids;
    for (const auto& f : finished) {
        EXPECT_EQ(f.code, CURLE_OK) << f.tag;
        // Each answer is written after the tenth arrival, so all ten read "10"; a router that ran
        // fewer at once would leave the gate short.
        EXPECT_EQ(f.body, std::to_string(kAtOnce)) << f.tag;
        ids.insert(f.id);
    }
    EXPECT_EQ(ids.size(), size_t(kAtOnce));
}

}  // namespace
