// A queued request joined with its response, its callback and a process-wide
// unique id. Tasks are made and destroyed inside the library; callers meet
// them only as the argument of Action::Do and Action::Progress.
#pragma once

#include <vector>

#include "network/action.h"
#include "network/export.h"
#include "network/request.h"
#include "network/response.h"

namespace Http {

class NETWORK_API Task : public Request, public Response {
public:
    // Each takes the next id.
    Task(const URL& url, Action* action, UserRecord* userData);
    Task(const URL& url, const std::vector<UploadedData>& uploadeddatas, Action* action,
         UserRecord* userData);
    // Moves both parts; the source keeps its id but loses its action.
    Task(Task&& other) noexcept;
    // The response first (the body), then the request (the user datum).
    ~Task() override;

    bool operator==(const Task& other) const;

    Action* GetAction() const { return m_action; }
    void SetAction(Action* action) { m_action = action; }
    unsigned long long Id() const { return m_id; }
    void Id(unsigned long long id) { m_id = id; }

private:
    Action* m_action;
    unsigned long long m_id;
};

}  // namespace Http
