/*
 * Feeds requests from any thread into the shared queue and starts the one worker that serves it.
 * Get and Post each wrap their arguments in a task for Run, and the queue lock covers the start
 * flag and action list too.
 */
#include "network/router.h"

#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include "network/task.h"
#include "network/taskqueue.h"
#include "network/worker.h"

namespace Http {

Router& Router::GetInstance() {
    static Router router;
    return router;
}

Router::~Router() {
    // Swapped out first so that the actions' destructors run without the lock, which is not
    // recursive.
    std::vector<Action*> actions;
    {
        std::lock_guard lock(g_queueLock);
        actions.swap(m_actionList);
    }
    for (Action* action : actions) delete action;
}

void Router::Get(const URL& url, Action* action, UserRecord* userData) {
    Run(Task(url, action, userData));
}

void Router::Post(const URL& url, const std::vector<UploadedData>& uploadeddatas, Action* action,
                  UserRecord* userData) {
    Run(Task(url, uploadeddatas, action, userData));
}

void Router::Run(Task&& task) {
    bool start = false;
    {
        std::lock_guard lock(g_queueLock);
        g_taskQueue.push_back(std::move(task));
        // Reading and clearing the flag under the lock lets just one of several simultaneous first
        // callers start the thread.
        start = std::exchange(g_workerNotStarted, false);
    }
    g_taskQueued.notify_one();
    if (!start) return;
    try {
        std::thread(WorkerLoop).detach();
    } catch (const std::system_error& error) {
        // No thread now; the next request tries again.
        std::fprintf(stderr, "E: network worker not started: %s\n", error.what());
        std::lock_guard lock(g_queueLock);
        // The task stays queued, so a worker started later can still find it.
        g_workerNotStarted = true;
    }
}

void Router::ActionList(std::vector<Action*> actions) {
    std::lock_guard lock(g_queueLock);
    m_actionList = std::move(actions);
}

std::vector<Action*> Router::ActionList() const {
    std::lock_guard lock(g_queueLock);
    return m_actionList;
}

}  // namespace Http
