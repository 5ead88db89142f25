#include "support/localserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "win/handles.h"

namespace {

// libcurl honours the proxy variables: local servers are reached directly.
[[maybe_unused]] const bool kDirect = setenv("no_proxy", "*", 1) == 0;

constexpr int kBacklog = 1024;

}  // namespace

LocalServer::LocalServer(const std::function<void(httplib::Server&)>& routes)
    : LocalServer(routes, Options{}) {}

LocalServer::LocalServer(const std::function<void(httplib::Server&)>& routes, Options options) {
    const int threads = options.threads;
    m_server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    m_server.set_keep_alive_max_count(options.keepAlive ? 100000 : 1);
    // How long a connection waits for a request, its first one too. A
    // client on a loaded machine may send it seconds after it connected;
    // one hung up on unread ends its transfer without a request ever
    // arriving. Short only where connections stay open between requests,
    // so that stopping does not wait long for idle ones.
    m_server.set_keep_alive_timeout(options.keepAlive ? 1 : 30);
    // Headers and body go in separate writes: without this, delayed
    // acknowledgements stall every reply on a reused connection.
    m_server.set_tcp_nodelay(true);
    int listening = -1;
    m_server.set_socket_options([&listening](int fd) {
        httplib::default_socket_options(fd);
        listening = fd;
    });
    routes(m_server);
    // Bound and listening from here on: requests wait in the backlog until
    // the thread accepts them.
    m_port = options.port ? (m_server.bind_to_port("127.0.0.1", options.port) ? options.port : -1)
                          : m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("no port on 127.0.0.1");
    // The library's backlog of 5 drops bursts of connections, which then
    // wait a second for the client's retry.
    ::listen(listening, kBacklog);
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // A stop before the loop runs would be lost, and the join would hang.
    while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalServer::~LocalServer() {
    m_server.stop();
    m_thread.join();
}

std::string LocalServer::Host() const { return "127.0.0.1:" + std::to_string(m_port) + "/"; }

int RefusedPort() {
    win::UniqueFd fd(socket(AF_INET, SOCK_STREAM, 0));
    if (!fd) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = -1;
    if (bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    return port;
}

SilentServer::SilentServer(bool full) : m_listen(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) ||
        listen(m_listen, 0))
        throw std::runtime_error("no silent port on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // A queue of length 0 holds one connection; the kernel drops what comes
    // after.
    for (int i = 0; full && i < 3; ++i) {
        m_fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        connect(m_fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

SilentServer::~SilentServer() {
    for (int fd : m_fillers) close(fd);
    close(m_listen);
}

std::string SilentServer::Url() const { return "http://" + Host() + "x"; }

std::string SilentServer::Host() const { return "127.0.0.1:" + std::to_string(m_port) + "/"; }
