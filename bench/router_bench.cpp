// Small GETs to a local server, fetched through the router and through a
// plain libcurl multi loop (the floor on this machine), side by side; then
// the processor time and the wake-ups of the idle worker thread.
//
//   router_bench [requests per run = 1000] [runs = 5]
#include <curl/curl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "countingaction.h"
#include "network/router.h"
#include "network/task.h"
#include "support/localserver.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kCachedConnections = 9;  // as the router's
constexpr size_t kBodyBytes = 64;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The return value tells libcurl how much was taken: anything short of size * count would fail the
// transfer with a write error. Without a callback the bodies would go to standard output.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// Every request added at once, with the router's connection cache; libcurl
// opens as many connections as it likes.
double PlainMultiLoop(const std::string& url, int requests) {
    const auto start = Clock::now();
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kCachedConnections);
    for (int i = 0; i < requests; ++i) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
        curl_multi_add_handle(multi, easy);
    }
    int running = 1, done = 0;
    while (running > 0) {
        curl_multi_perform(multi, &running);
        // Sleeps until a socket is ready or 1000 ms pass. After the last transfer there is nothing
        // to wait for, so polling then would only add to the measured time.
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        int left = 0;
        // Drained after every perform, including the one that brings running to 0, so the last
        // transfers are counted and freed before the loop ends.
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            if (message->data.result == CURLE_OK) ++done;
            // The handle is copied out first because removing it from the multi handle invalidates
            // message.
            CURL* easy = message->easy_handle;
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
    }
    curl_multi_cleanup(multi);
    if (done != requests) std::fprintf(stderr, "plain loop: %d of %d succeeded\n", done, requests);
    return MillisecondsSince(start);
}

struct RouterRun {
    double total;  // ms from the first request queued to the last Do
    double idle;   // ms of it before the first transfer ran
};

// Queues the GETs from this thread and sleeps until the action has counted them all, failures
// included. The action is shared between runs, so results are taken as differences from a mark: 50
// warm-up requests and a run of 1000 leave its count at 1050, and the next run waits for 2050.
RouterRun ThroughRouter(const Http::URL& url, int requests, CountingAction& action) {
    // Drops a start time left by earlier transfers; otherwise the idle figure below could be
    // measured to a moment before start and come out negative.
    action.TakeFirstStart();
    const auto start = Clock::now();
    const CountingAction::Mark mark = action.Now();
    for (int i = 0; i < requests; ++i) Http::Router::GetInstance().Get(url, &action, nullptr);
    const int succeeded = action.WaitFor(mark, requests);
    if (succeeded != requests)
        std::fprintf(stderr, "router: %d of %d succeeded\n", succeeded, requests);
    const double total = MillisecondsSince(start);
    // With no progress reported at all, TakeFirstStart gives the current time, and the idle part
    // is then about as large as the total.
    const double idle =
        std::chrono::duration<double, std::milli>(action.TakeFirstStart() - start).count();
    return {total, idle};
}

double ProcessCpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One thread's time on a processor (the scheduler's count, in nanoseconds)
// and how often it went to sleep.
struct ThreadUse {
    double cpuMs = 0;
    long sleeps = 0;
};

// The folder lies under /proc/self, so thread has to be an ID in this process. A file that cannot
// be read leaves its figure at 0.
ThreadUse UseOf(pid_t thread) {
    const std::string folder = "/proc/self/task/" + std::to_string(thread) + "/";
    ThreadUse use;
    std::ifstream schedstat(folder + "schedstat");
    long long ns = 0;
    if (schedstat >> ns) use.cpuMs = ns / 1e6;
    std::ifstream status(folder + "status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key)) use.sleeps = std::stol(line.substr(key.size()));
    }
    return use;
}

// Sorts its own copy and needs at least one time. For an even number the upper middle value is
// shown: of four times, the one at index 2.
void Report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-28s best %8.1f ms   median %8.1f ms\n", name, times.front(),
                times[times.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    const int requests = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // Declared outside the block because the router is handed its address and Worker() is asked
    // after the server is gone.
    CountingAction action;
    std::vector<double> plain, router, idle;
    {
        LocalServer server(
            [](httplib::Server& s) {
                s.Get("/small", [](const httplib::Request&, httplib::Response& res) {
                    res.set_content(std::string(kBodyBytes, 's'), "text/plain");
                });
            },
            {.threads = 64, .keepAlive = true});
        const Http::URL url(server.Host(), "small", {});
        const std::string text = "http://" + server.Host() + "small";
        PlainMultiLoop(text, 50);  // warm-up: first connections, first worker start
        ThroughRouter(url, 50, action);
        for (int run = 0; run < runs; ++run) {
            plain.push_back(PlainMultiLoop(text, requests));
            const RouterRun result = ThroughRouter(url, requests, action);
            router.push_back(result.total);
            idle.push_back(result.idle);
        }
    }
    std::printf("%d small GETs to 127.0.0.1 per run, %d runs\n", requests, runs);
    Report("plain libcurl multi loop", plain);
    Report("router", router);
    Report("  of it: idle worker's wait", idle);

    // Known only because the runs above have led to calls of Do; before the first one Worker()
    // returns 0.
    const pid_t worker = action.Worker();
    const ThreadUse before = UseOf(worker);
    const double processBefore = ProcessCpuMilliseconds();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const ThreadUse after = UseOf(worker);
    std::printf("idle worker: %.2f ms CPU, %ld wake-ups in 3 s (whole process: %.2f ms CPU)\n",
                after.cpuMs - before.cpuMs, after.sleeps - before.sleeps,
                ProcessCpuMilliseconds() - processBefore);
    return 0;
}
