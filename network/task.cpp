#include "network/task.h"

#include <atomic>
#include <utility>

namespace Http {

namespace {

// Tasks are made on any requesting thread.
std::atomic<unsigned long long> g_nextTaskId{0};

}  // namespace

Task::Task(const URL& url, Action* action, UserRecord* userData)
    : Request(url, userData), m_action(action), m_id(g_nextTaskId++) {}

Task::Task(const URL& url, const std::vector<UploadedData>& uploadeddatas, Action* action,
           UserRecord* userData)
    : Request(url, uploadeddatas, userData), m_action(action), m_id(g_nextTaskId++) {}

Task::Task(Task&& other) noexcept
    : Request(std::move(other)),
      Response(std::move(other)),
      m_action(std::exchange(other.m_action, nullptr)),
      m_id(other.m_id) {}

// Bases go in reverse order: the response (the body), then the request (the
// user datum).
Task::~Task() = default;

bool Task::operator==(const Task& other) const {
    return Request::operator==(other) &&
           Response::operator==(static_cast<const Response&&>(other)) && m_id == other.m_id &&
           m_action == other.m_action;
}

}  // namespace Http
