// The library's one entry for requests. Get and Post queue a task and return
// at once; one worker thread, started by the first request and alive until
// the process ends, runs the transfers with libcurl, reports progress to the
// task's action while data arrive, calls its Do once the transfer has ended
// with any result, and then destroys the task with its body and user datum.
#pragma once

#include <vector>

#include "network/action.h"
#include "network/export.h"
#include "network/uploadeddata.h"
#include "network/url.h"
#include "network/userrecord.h"

namespace Http {

class Task;

class NETWORK_API Router {
public:
    static Router& GetInstance();

    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;
    // Deletes every action in the action list.
    ~Router();

    // The action must be non-null and outlive the request; the user datum
    // (null for none) belongs to the library from this call on.
    void Get(const URL& url, Action* action, UserRecord* userData);
    // A multipart form of the fields, each a text or a file's contents.
    void Post(const URL& url, const std::vector<UploadedData>& uploadeddatas, Action* action,
              UserRecord* userData);
    // Queues the task; the first call ever starts the worker.
    void Run(Task&& task);

    void ActionList(std::vector<Action*> actions);
    std::vector<Action*> ActionList() const;

private:
    Router() = default;

    std::vector<Action*> m_actionList;
};

}  // namespace Http
