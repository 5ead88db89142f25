#include "network/worker.h"

#include <sys/select.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "network/curlhandles.h"
#include "network/taskqueue.h"
#include "network/transfers.h"

namespace Http {

namespace {

// Transfers started at once after an idle spell; a transfer more joins on
// every pass after them.
constexpr int kTransfersPerBatch = 9;
// Size of the multi handle's connection cache.
constexpr long kCachedConnections = 9;
// The wait when libcurl names none.
constexpr long kIdleWaitMs = 100;

bool ReportMultiError(CURLMcode code) {
    std::fprintf(stderr, "%s\n", curl_multi_strerror(code));
    return false;
}

// Waits until a socket of the running transfers is ready or libcurl's
// time-out passes; false when the wait failed and the worker must end.
bool WaitForSockets(CURLM* multi) {
    fd_set readSet, writeSet, errorSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    FD_ZERO(&errorSet);
    int highest = -1;
    CURLMcode code = curl_multi_fdset(multi, &readSet, &writeSet, &errorSet, &highest);
    if (code != CURLM_OK) return ReportMultiError(code);
    long waitMs = -1;
    code = curl_multi_timeout(multi, &waitMs);
    if (code != CURLM_OK) return ReportMultiError(code);
    if (waitMs == -1) waitMs = kIdleWaitMs;
    if (highest == -1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return true;
    }
    timeval timeout{waitMs / 1000, (waitMs % 1000) * 1000};
    if (select(highest + 1, &readSet, &writeSet, &errorSet, &timeout) != -1) return true;
    const int error = errno;
    // A signal for some other part of the program only cut the wait short.
    if (error == EINTR) return true;
    std::fprintf(stderr, "E: select(%i,,,,%li): %i: %s\n", highest + 1, waitMs, error,
                 std::strerror(error));
    return false;
}

// Runs transfers until none is left; false when the worker must end.
bool RunBatch(CURLM* multi, Transfers& transfers) {
    for (int started = 0; started < kTransfersPerBatch && HasUnhandled(); ++started) {
        transfers.StartNext();
    }
    int running = -1;
    while (running != 0) {
        curl_multi_perform(multi, &running);
        if (running != 0 && !WaitForSockets(multi)) return false;
        transfers.FinishDone();
        if (HasUnhandled()) {
            transfers.StartNext();
            ++running;  // so that the next perform takes it in
        }
    }
    return true;
}

}  // namespace

void WorkerLoop() {
    UniqueMulti multi(curl_multi_init());
    if (!multi) {
        std::fprintf(stderr, "E: curl_multi_init failed\n");
        return;
    }
    curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, kCachedConnections);
    Transfers transfers(multi.get());
    for (;;) {
        WaitForUnhandled();
        if (!RunBatch(multi.get(), transfers)) return;
    }
}

}  // namespace Http
