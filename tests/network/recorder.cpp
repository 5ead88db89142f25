/*
 * Collects what the router reports about tasks and lets a test wait for it. The router's calls and
 * the release of a TagRecord add to lists and counters under one lock; WaitFor sleeps on the
 * condition that Do and CountRelease signal. The getters return copies, so a test can read them
 * while more tasks run.
 */
#include "recorder.h"

namespace {

std::string TagOf(const Http::Task& task) {
    // The cast is unchecked: a task's user data must be a TagRecord or null, which counts as an
    // empty tag.
    auto* record = static_cast<const TagRecord*>(task.UserData());
    return record ? record->Tag() : std::string();
}

}  // namespace

TagRecord::~TagRecord() { m_recorder.CountRelease(); }

void Recorder::Do(const Http::Task& task) {
    // Runs before the lock is taken, so a hook may call the recorder's locking methods without a
    // deadlock.
    if (m_hook) m_hook(task);
    Finished finished{task.Id(), task.CurlCode(), std::string(task.MemoryAddr(), task.Size()),
                      TagOf(task)};
    std::lock_guard lock(m_lock);
    m_finished.push_back(std::move(finished));
    m_changed.notify_all();
}

int Recorder::Progress(double totalTime, double dlTotal, double dlNow, double ulTotal, double ulNow,
                       const Http::Task& task) {
    std::string tag = TagOf(task);
    // Decided before the tag is moved into the list below.
    const bool abort = tag.starts_with("abort");
    std::lock_guard lock(m_lock);
    m_progress.push_back({totalTime, dlTotal, dlNow, ulTotal, ulNow, std::move(tag), task.Size()});
    return abort ? kAbort : 0;
}

unsigned long long Recorder::BodyLimit(const Http::Task& task) const {
    return TagOf(task).starts_with("limit") ? kLimit : Action::BodyLimit(task);
}

bool Recorder::Receive(const char* data, size_t length, Http::Task& task) {
    if (!TagOf(task).starts_with("aside")) return Action::Receive(data, length, task);
    std::lock_guard lock(m_lock);
    m_aside.append(data, length);
    return true;
}

std::string Recorder::Aside() {
    std::lock_guard lock(m_lock);
    return m_aside;
}

std::vector<Finished> Recorder::WaitFor(size_t count, size_t released, std::chrono::seconds limit) {
    std::unique_lock lock(m_lock);
    // A timeout is not reported: the caller gets the tasks finished so far and must check their
    // number.
    m_changed.wait_for(lock, limit,
                       [&] { return m_finished.size() >= count && m_released >= released; });
    return m_finished;
}

std::vector<ProgressCall> Recorder::ProgressCalls() {
    std::lock_guard lock(m_lock);
    return m_progress;
}

size_t Recorder::Released() {
    std::lock_guard lock(m_lock);
    return m_released;
}

void Recorder::CountRelease() {
    std::lock_guard lock(m_lock);
    ++m_released;
    m_changed.notify_all();
}
