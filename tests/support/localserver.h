// An HTTP server on 127.0.0.1 at a port of the system's choosing, serving
// the routes it is given from its own threads until destroyed.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

class LocalServer {
public:
    struct Options {
        // Threads answering at once; blocked handlers each hold one.
        int threads = 16;
        // Off: each reply closes its connection, so stopping never waits
        // for idle connections.
        bool keepAlive = false;
        // 0: a port of the system's choosing.
        int port = 0;
    };

    explicit LocalServer(const std::function<void(httplib::Server&)>& routes);
    LocalServer(const std::function<void(httplib::Server&)>& routes, Options options);
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    ~LocalServer();

    // "127.0.0.1:<port>/": the host text of a URL, ready for a path.
    std::string Host() const;
    int Port() const { return m_port; }

private:
    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens: bound, read and closed again.
int RefusedPort();

// A port on 127.0.0.1 that takes connections into its queue and never
// answers them; with full, its queue is full, so that new connections never
// complete.
class SilentServer {
public:
    explicit SilentServer(bool full);
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    ~SilentServer();

    // "http://127.0.0.1:<port>/x".
    std::string Url() const;
    // "127.0.0.1:<port>/", as LocalServer::Host.
    std::string Host() const;

private:
    int m_listen = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};
