/*
 * Keeps one table of window handles and one queue of posted messages for the process, both behind
 * a single mutex. Posting appends under the lock, then signals waiters and calls the wake-up hook;
 * dispatching takes one message at a time off the front and calls its target. Handlers, release
 * functions and the hook run with the mutex free, so they may call back into these functions.
 */
#include "win/message.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace win {

namespace {

struct Message {
    std::uint64_t seq;
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    PayloadRelease release;
    PayloadOwner owner;

    void Drop() const {
        if (release) release(wParam, lParam);
    }
};

// One registry and one queue for the process. Both live until exit: a
// network thread may still post while static destructors run.
struct MessageState {
    std::mutex mutex;
    std::condition_variable queued;
    std::unordered_map<std::uintptr_t, MessageTarget*> windows;
    std::deque<Message> queue;
    // Starts at 1 so that no handle equals the null HWND, which posting treats as no window.
    std::uintptr_t nextHandle = 1;
    std::uint64_t nextSeq = 1;
    std::function<void()> wakeup;
};

MessageState& State() {
    static auto* state = new MessageState;
    return *state;
}

std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

}  // namespace

HWND CreateWindowHandle(MessageTarget* target) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    const std::uintptr_t key = s.nextHandle++;
    s.windows.emplace(key, target);
    return reinterpret_cast<HWND>(key);
}

void DestroyWindowHandle(HWND hwnd) {
    MessageState& s = State();
    std::vector<Message> dropped;
    {
        std::lock_guard lock(s.mutex);
        // An unknown or already destroyed handle changes nothing. Erasing the handle in the same
        // locked section that empties the queue keeps another thread from queueing for it in
        // between.
        if (s.windows.erase(Key(hwnd)) == 0) return;
        for (auto it = s.queue.begin(); it != s.queue.end();) {
            if (it->hwnd == hwnd) {
                dropped.push_back(*it);
                it = s.queue.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: a release function may post again.
    for (const Message& m : dropped) m.Drop();
}

BOOL IsWindow(HWND hwnd) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    return s.windows.count(Key(hwnd)) ? TRUE : FALSE;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, PayloadRelease release,
                  PayloadOwner owner) {
    MessageState& s = State();
    std::function<void()> wakeup;
    {
        std::lock_guard lock(s.mutex);
        if (hwnd && s.windows.count(Key(hwnd))) {
            s.queue.push_back({s.nextSeq++, hwnd, msg, wParam, lParam, release, owner});
            // Copied so that the hook can run after the lock is released; a hook replaced
            // meanwhile may therefore still be called once.
            wakeup = s.wakeup;
        } else {
            hwnd = nullptr;
        }
    }
    if (!hwnd) {
        if (release) release(wParam, lParam);
        return FALSE;
    }
    s.queued.notify_all();
    if (wakeup) wakeup();
    return TRUE;
}

void SetPostedMessageWakeup(std::function<void()> wakeup) {
    MessageState& s = State();
    std::lock_guard lock(s.mutex);
    s.wakeup = std::move(wakeup);
}

std::size_t DispatchPostedMessages() {
    MessageState& s = State();
    std::uint64_t last;
    {
        std::lock_guard lock(s.mutex);
        // With nextSeq at 8 the limit is 7: a message that a handler posts gets 8 or higher and
        // stays queued.
        last = s.nextSeq - 1;
    }
    // One message at a time off the shared queue, so that a handler that
    // runs a nested loop (a modal window) goes on in the same order.
    std::size_t delivered = 0;
    for (;;) {
        Message m;
        MessageTarget* target = nullptr;
        {
            std::lock_guard lock(s.mutex);
            // A nested dispatch sets its own, later limit and may empty the queue past this one;
            // the outer loop then simply ends here.
            if (s.queue.empty() || s.queue.front().seq > last) break;
            m = s.queue.front();
            s.queue.pop_front();
            auto it = s.windows.find(Key(m.hwnd));
            // The pointer is used after the lock is released, which holds only because windows are
            // destroyed on this same thread.
            if (it != s.windows.end()) target = it->second;
        }
        if (!target) {
            m.Drop();
            continue;
        }
        target->OnPostedMessage(m.msg, m.wParam, m.lParam);
        // Works on the local copy, so the payload is released even if the handler destroyed its
        // own window.
        if (m.owner == PayloadOwner::Layer) m.Drop();
        ++delivered;
    }
    return delivered;
}

bool WaitForPostedMessages(std::chrono::milliseconds timeout) {
    MessageState& s = State();
    std::unique_lock lock(s.mutex);
    // The condition is tested before sleeping, so a message already queued returns at once, and a
    // spurious wake-up does not end the wait.
    return s.queued.wait_for(lock, timeout, [&] { return !s.queue.empty(); });
}

}  // namespace win
