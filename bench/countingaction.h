// The router benchmark's action: counts finished tasks, so that a run can
// wait for its own requests.
#pragma once

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "network/action.h"
#include "network/task.h"

class CountingAction : public Http::Action {
public:
    using Clock = std::chrono::steady_clock;

    // The counts at one moment, to wait from.
    struct Mark {
        int done = 0;
        int succeeded = 0;
    };

    void Do(const Http::Task& task) override {
        std::lock_guard lock(m_lock);
        m_worker = gettid();
        ++m_done;
        if (task.CurlCode() == CURLE_OK) ++m_succeeded;
        m_changed.notify_all();
    }
    int Progress(double, double, double, double, double, const Http::Task&) override {
        std::lock_guard lock(m_lock);
        if (!m_started) m_started = Clock::now();
        return 0;
    }

    // Taken before the requests are queued: a request may finish before a
    // waiter has even started.
    Mark Now() {
        std::lock_guard lock(m_lock);
        return {m_done, m_succeeded};
    }

    // Waits until `count` tasks have finished since the mark; the number of
    // them that succeeded.
    int WaitFor(const Mark& from, int count) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_done >= from.done + count; });
        return m_succeeded - from.succeeded;
    }

    // When the first transfer since the last call reported progress.
    Clock::time_point TakeFirstStart() {
        std::lock_guard lock(m_lock);
        return std::exchange(m_started, std::nullopt).value_or(Clock::now());
    }

    // The thread that called Do last: the router's worker.
    pid_t Worker() {
        std::lock_guard lock(m_lock);
        return m_worker;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_done = 0;
    int m_succeeded = 0;
    std::optional<Clock::time_point> m_started;
    pid_t m_worker = 0;
};
