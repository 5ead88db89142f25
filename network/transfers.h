// The transfers that the worker runs on its multi handle, each with the
// libcurl objects it owns until it ends.
#pragma once

#include <curl/curl.h>

#include <unordered_map>

#include "network/curlhandles.h"
#include "network/task.h"

namespace Http {

class Transfers {
public:
    explicit Transfers(CURLM* multi) : m_multi(multi) {}
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;

    // Starts the first queued task that waits. A task that cannot be started
    // (no easy handle, no form, refused by the multi handle) is finished at
    // once with a failure code, so it still sees Do exactly once.
    void StartNext();
    // Finishes every transfer that libcurl reports done: result stored,
    // libcurl objects released, Do called, task erased.
    void FinishDone();

private:
    // Member order makes the easy handle go before the form and headers it
    // uses.
    struct Transfer {
        UniqueSlist headers;
        UniqueMime form;
        UniqueEasy easy;
    };

    static bool AttachForm(Transfer& transfer, Task& task);
    static void SetOptions(CURL* easy, Task& task);
    void Finish(CURL* easy, CURLcode result);

    CURLM* m_multi;
    std::unordered_map<CURL*, Transfer> m_running;
};

// Calls the task's Do and then erases the task; its easy handle must be gone.
void CompleteTask(Task& task, CURLcode result);

}  // namespace Http
