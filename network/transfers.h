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

    // Where a transfer's body goes: its task's action, within the limit that
    // the action set as the transfer started.
    struct Intake {
        Task* task = nullptr;
        unsigned long long limit = 0;
        unsigned long long received = 0;
    };

private:
    // Member order makes the easy handle go before the form and headers it
    // uses.
    struct Transfer {
        UniqueSlist headers;
        UniqueMime form;
        UniqueEasy easy;
        Intake intake;
    };

    static bool AttachForm(Transfer& transfer, Task& task);
    static void SetOptions(Transfer& transfer, Task& task);
    void Finish(CURL* easy, CURLcode result);

    CURLM* m_multi;
    std::unordered_map<CURL*, Transfer> m_running;
};

// Calls the task's Do and then erases the task; its easy handle must be gone.
void CompleteTask(Task& task, CURLcode result);

}  // namespace Http
