// The callback of a request. The worker thread calls Progress while data
// arrive and Do once when the transfer has ended; the caller keeps the
// action alive while any of its requests may run.
#pragma once

#include "network/export.h"

namespace Http {

class Task;

class NETWORK_API Action {
public:
    Action() = default;
    Action(const Action& other) = default;
    // An action has no state of its own to copy.
    Action& operator=(const Action&) { return *this; }

    // The finished task, with its result code and whole body. The task is
    // destroyed right after this returns: keep copies, not references.
    virtual void Do(const Task& task) = 0;
    // Seconds since the start, bytes expected (0 until known) and received;
    // the upload counts are always 0. A non-zero result aborts the transfer.
    virtual int Progress(double totalTime, double dlTotal, double dlNow, double ulTotal,
                         double ulNow, const Task& task) = 0;

    // Virtual, so that the router may delete listed actions of any class.
    virtual ~Action();
};

}  // namespace Http
