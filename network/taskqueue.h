// The process-wide queue of tasks, shared by the requesting threads (which
// only append) and the worker (which takes, finishes and removes). One lock
// guards the queue, the unhandled flags of its tasks, the worker's start flag
// and the router's action list; it is never held while a transfer runs or a
// callback is called, so callbacks may queue new requests.
#pragma once

#include <condition_variable>
#include <list>
#include <mutex>

#include "network/task.h"

namespace Http {

extern std::mutex& g_queueLock;
// In the order the tasks were run; elements keep their place while others
// come and go, so the worker uses a task outside the lock.
extern std::list<Task>& g_taskQueue;
// True until the worker thread has been started.
extern bool g_workerNotStarted;
// Signalled after each append; a waiter tests the queue under the lock, so
// no append goes unseen.
extern std::condition_variable& g_taskQueued;

// Whether some queued task waits for its transfer.
bool HasUnhandled();
// Blocks until some queued task waits for its transfer: an idle worker
// sleeps here, using no processor time until a request comes.
void WaitForUnhandled();
// The first queued task that waits for its transfer, or null.
Task* FindUnhandled();
// Marks a task taken by the worker.
void ClearUnhandled(Task& task);
// Removes the task with this id from the queue and destroys it.
void EraseTask(unsigned long long id);

}  // namespace Http
