// The local API server started by hand, for a demonstration of the
// account, update and feedback windows without the maker's server:
//   build/bin/pictrans-api-server [port]
// then start the program with PICTRANS_API_BASE set to the address it
// prints. It answers until interrupted.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/apiserver.h"

int main(int argc, char** argv) {
    long port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 8086;
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: %s [port]\n", argv[0]);
        return 2;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Blocked before the server's threads start, so that they inherit it.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    LocalApiServer server(static_cast<int>(port));
    std::printf("PICTRANS_API_BASE=%s\n", server.BaseAddress().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
