// A stand-in for the maker's server on 127.0.0.1, for tests and
// demonstrations. "index.php" answers by its "class" and "type" pairs with
// the reply fields that the program reads (each reply replaceable by a
// test), "files/<name>" serves files, and every request is recorded, so
// that tests can compare exact URLs.
//
//   LocalApiServer server;
//   setenv("PICTRANS_API_BASE", server.BaseAddress().c_str(), 1);
//   server.SetReply("System", "Upgrade", LocalApiServer::Reply::Json(R"({"success":true})"));
//   ... the code under test asks ...
//   server.WaitForRequests(1);
//   EXPECT_EQ(server.Requests()[0].target, "/index.php?class=System&...");
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/localserver.h"

class LocalApiServer {
public:
    // How a body goes out.
    enum class Delivery {
        WithLength,     // whole, with Content-Length
        WithoutLength,  // whole, ended by closing the connection
        Chunked,        // whole, in chunks
        CutShort,       // Content-Length of the whole, half of it, then the connection closes
    };

    struct Reply {
        int status = 200;
        // Sent as it is: JSON, or anything else.
        std::string body;
        // The body goes out this many times over, so that a large reply
        // need not be held.
        size_t repeat = 1;
        std::string contentType = "application/json; charset=utf-8";
        Delivery delivery = Delivery::WithLength;
        // Waits this long before answering.
        std::chrono::milliseconds delay{0};
        // A Location header, for a redirect.
        std::string location;

        static Reply Json(std::string body, int status = 200);
        static Reply File(std::string bytes, std::string contentType = "application/octet-stream");
    };

    struct Request {
        // The request target as it arrived: the path and the raw query.
        std::string target;
        std::string path;
        // The query pairs, decoded.
        std::multimap<std::string, std::string> params;
    };

    // Every request of the API answered as a working server would (see
    // DefaultReplies), on a port of the system's choosing, or on `port`.
    LocalApiServer();
    explicit LocalApiServer(int port);
    LocalApiServer(const LocalApiServer&) = delete;
    LocalApiServer& operator=(const LocalApiServer&) = delete;
    ~LocalApiServer();

    // "http://127.0.0.1:<port>/": the API's base address.
    std::string BaseAddress() const;
    // The full URL of a file served at "files/<name>".
    std::string FileUrl(const std::string& name) const;

    // The answer to index.php?class=<cls>&type=<type>&...
    void SetReply(const std::string& cls, const std::string& type, Reply reply);
    // The answer to files/<name>; contentType is then the file's.
    void SetFile(const std::string& name, Reply reply);

    // The target of a request to index.php with these pairs, as the program
    // composes it: pairs in key order, values percent-encoded as libcurl
    // does (all but letters, digits and "-._~").
    static std::string IndexTarget(const std::map<std::string, std::string>& pairs);

    std::vector<Request> Requests() const;
    // Waits until at least `count` requests have arrived; on time-out a
    // failure that says what the server has seen.
    ::testing::AssertionResult WaitForRequests(
        size_t count, std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

    // The body bytes that the connections have taken so far: a client that
    // ends a transfer early shows here as a body sent in part.
    size_t SentBytes() const;
    // Waits until at least `count` bodies that are not empty have ended,
    // sent whole or broken off because the client went; on time-out a
    // failure that says what the server has seen.
    ::testing::AssertionResult WaitForBodiesEnded(
        size_t count, std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

private:
    void Routes(httplib::Server& server);
    void Send(const Reply& reply, httplib::Response& res);
    void CountSent(size_t bytes, bool ended);
    void SetDefaults();
    Reply Lookup(const std::string& key, const Reply& missing) const;
    void Record(const httplib::Request& request);
    // What a wait that timed out tells; the caller holds m_lock.
    ::testing::AssertionResult TimedOut(std::chrono::milliseconds limit,
                                        const std::string& what) const;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::map<std::string, Reply> m_replies;  // "class/type" or "files/<name>"
    std::vector<Request> m_requests;
    size_t m_sent = 0;
    size_t m_bodiesEnded = 0;
    std::unique_ptr<LocalServer> m_server;
};
