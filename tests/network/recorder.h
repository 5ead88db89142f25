// An action that records what the router reports, and user data that tell
// it apart, so that tests can wait for finished tasks and check them.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "network/action.h"
#include "network/task.h"
#include "network/userrecord.h"

struct Finished {
    unsigned long long id;
    CURLcode code;
    std::string body;
    std::string tag;
};

struct ProgressCall {
    double totalTime, dlTotal, dlNow, ulTotal, ulNow;
    std::string tag;
    // What the task's body held at the call.
    unsigned int held;
};

class Recorder;

// A user datum naming its request; its release is counted by the recorder.
// The name lives on the heap, so a release that skips it shows as a leak.
class TagRecord : public Http::UserRecord {
public:
    TagRecord(std::string tag, Recorder& recorder) : m_tag(std::move(tag)), m_recorder(recorder) {}
    ~TagRecord() override;
    const std::string& Tag() const { return m_tag; }

private:
    std::string m_tag;
    Recorder& m_recorder;
};

class Recorder : public Http::Action {
public:
    // Progress answers this for a task whose tag starts with "abort".
    static constexpr int kAbort = 1;
    // The body limit of a task whose tag starts with "limit".
    static constexpr unsigned long long kLimit = 64 << 10;

    void Do(const Http::Task& task) override;
    int Progress(double totalTime, double dlTotal, double dlNow, double ulTotal, double ulNow,
                 const Http::Task& task) override;
    unsigned long long BodyLimit(const Http::Task& task) const override;
    // A task whose tag starts with "aside" keeps its body here, not in the
    // task.
    bool Receive(const char* data, size_t length, Http::Task& task) override;

    // A new datum for a request, counted when released.
    TagRecord* Record(std::string tag) { return new TagRecord(std::move(tag), *this); }
    // Runs inside Do, on the worker, before the task is recorded.
    void OnDo(std::function<void(const Http::Task&)> hook) { m_hook = std::move(hook); }

    // Waits until `count` tasks have finished and `released` records have
    // been released (or `limit` has passed), then gives the finished tasks
    // in order.
    std::vector<Finished> WaitFor(size_t count, size_t released,
                                  std::chrono::seconds limit = std::chrono::seconds(30));
    std::vector<ProgressCall> ProgressCalls();
    size_t Released();
    // The bodies kept aside, one after the other.
    std::string Aside();

private:
    friend class TagRecord;
    void CountRelease();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Finished> m_finished;
    std::vector<ProgressCall> m_progress;
    size_t m_released = 0;
    std::string m_aside;
    std::function<void(const Http::Task&)> m_hook;
};
