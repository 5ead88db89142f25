// The callback of a request. The worker thread calls Progress while data
// arrive and Do once when the transfer has ended; the caller keeps the
// action alive while any of its requests may run.
#pragma once

#include <cstddef>

#include "network/export.h"

namespace Http {

class Task;

class NETWORK_API Action {
public:
    Action() = default;
    Action(const Action& other) = default;
    // An action has no state of its own to copy.
    Action& operator=(const Action&) { return *this; }

    // As many bytes as a body can hold (its size is an unsigned int).
    static constexpr unsigned long long kMaxBodyBytes = 0xFFFFFFFFull;

    // The finished task, with its result code and whole body. The task is
    // destroyed right after this returns: keep copies, not references.
    virtual void Do(const Task& task) = 0;
    // Seconds since the start, bytes expected (0 until known) and received;
    // the upload counts are always 0. A non-zero result aborts the transfer.
    virtual int Progress(double totalTime, double dlTotal, double dlNow, double ulTotal,
                         double ulNow, const Task& task) = 0;

    // The most body bytes that the task may receive, asked once as its
    // transfer starts. A reply that declares more ends before its body
    // (CURLE_FILESIZE_EXCEEDED); one that sends more ends at the piece that
    // would pass the limit (CURLE_WRITE_ERROR), never having held it. By
    // default kMaxBodyBytes.
    virtual unsigned long long BodyLimit(const Task& task) const;
    // Keeps one piece of the task's body as it arrives, within the limit:
    // by default behind the bytes that the task's body holds. An action may
    // keep the pieces elsewhere (a file), leaving the task's body empty.
    // False ends the transfer with CURLE_WRITE_ERROR.
    virtual bool Receive(const char* data, size_t length, Task& task);

    // Virtual, so that the router may delete listed actions of any class.
    virtual ~Action();
};

}  // namespace Http
