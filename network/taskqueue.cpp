#include "network/taskqueue.h"

#include <algorithm>

namespace Http {

// Never destroyed: the worker is detached and may still be using the queue
// and its lock while the process exits.
std::mutex& g_queueLock = *new std::mutex;
std::list<Task>& g_taskQueue = *new std::list<Task>;
bool g_workerNotStarted = true;
std::condition_variable& g_taskQueued = *new std::condition_variable;

namespace {

// The caller holds the lock.
bool AnyUnhandled() {
    return std::any_of(g_taskQueue.begin(), g_taskQueue.end(),
                       [](const Task& task) { return task.Unhandled(); });
}

}  // namespace

bool HasUnhandled() {
    std::lock_guard lock(g_queueLock);
    return AnyUnhandled();
}

void WaitForUnhandled() {
    std::unique_lock lock(g_queueLock);
    g_taskQueued.wait(lock, AnyUnhandled);
}

Task* FindUnhandled() {
    std::lock_guard lock(g_queueLock);
    auto it = std::find_if(g_taskQueue.begin(), g_taskQueue.end(),
                           [](const Task& task) { return task.Unhandled(); });
    return it == g_taskQueue.end() ? nullptr : &*it;
}

void ClearUnhandled(Task& task) {
    std::lock_guard lock(g_queueLock);
    task.Unhandled(false);
}

void EraseTask(unsigned long long id) {
    // Destroyed outside the lock: a user datum's destructor is the caller's
    // code, and must be free to make requests.
    std::list<Task> erased;
    {
        std::lock_guard lock(g_queueLock);
        for (auto it = g_taskQueue.begin(); it != g_taskQueue.end();) {
            auto next = std::next(it);
            if (it->Id() == id) erased.splice(erased.end(), g_taskQueue, it);
            it = next;
        }
    }
}

}  // namespace Http
