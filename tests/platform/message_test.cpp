/*
 * Posts messages to recording windows and checks their order, their delivery and who frees the
 * payload. A post queues the message under a window handle, and a dispatch call on the test's
 * thread hands it to the window's OnPostedMessage. Payloads are heap integers sent as wParam with
 * a release function that counts its calls in a global, so a test can tell a dropped payload from
 * a delivered one. Tests that look at this counter must reset it first.
 */
#include "win/message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A window that keeps what it receives. Its handle lives exactly as long as the object, unless a
// test destroys the handle itself.
class Recorder final : public win::MessageTarget {
public:
    Recorder() : hwnd(win::CreateWindowHandle(this)) {}
    ~Recorder() { win::DestroyWindowHandle(hwnd); }
    void OnPostedMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Stored before the hook runs, so that a hook can read the current message from
        // got.back().
        got.push_back({msg, wParam, lParam});
        if (onMessage) onMessage(msg);
    }

    HWND hwnd;
    std::vector<Received> got;
    std::function<void(UINT)> onMessage;
};

std::atomic<int> g_released{0};
// Frees the payload as well as counting it, so wParam must come from new int and may be released
// once at most.
void CountRelease(WPARAM wParam, LPARAM) {
    delete reinterpret_cast<int*>(wParam);
    ++g_released;
}

// With a zero timeout the wait merely asks whether something is queued. Messages posted by
// handlers during the drain are dispatched too.
void DrainAll() {
    while (win::WaitForPostedMessages(std::chrono::milliseconds(0))) win::DispatchPostedMessages();
}

TEST(Message, PostsFromOtherThreadsArriveInOrderPerThread) {
    Recorder window;
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    // The message number names the posting thread and wParam is its running number, so the
    // receiver can check each thread's order separately.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(win::PostMessageW(window.hwnd, WM_USER + t, static_cast<WPARAM>(i), 0));
        });
    for (auto& t : threads) t.join();
    DrainAll();

    ASSERT_EQ(window.got.size(), static_cast<size_t>(kThreads * kEach));
    // next[t] is the number expected from thread t. Threads may interleave freely, but a lost,
    // doubled or swapped message breaks its thread's count.
    std::vector<WPARAM> next(kThreads, 0);
    for (const Received& r : window.got) EXPECT_EQ(r.wParam, next[r.msg - WM_USER]++);
}

TEST(Message, ClosedWindowRefusesAndReleasesPayload) {
    g_released = 0;
    HWND stale;
    {
        Recorder window;
        stale = window.hwnd;
        // Queued but never dispatched: dropped when the window goes away.
        EXPECT_TRUE(win::PostMessageW(window.hwnd, WM_USER, reinterpret_cast<WPARAM>(new int(1)), 0,
                                      CountRelease));
    }
    EXPECT_EQ(g_released, 1);
    EXPECT_FALSE(win::IsWindow(stale));
    // A refused post releases the payload as well, taking the count from 1 to 2. The caller
    // therefore must not free it after a failure.
    EXPECT_FALSE(
        win::PostMessageW(stale, WM_USER, reinterpret_cast<WPARAM>(new int(2)), 0, CountRelease));
    EXPECT_EQ(g_released, 2);
    EXPECT_FALSE(win::PostMessageW(nullptr, WM_USER, 0, 0));

    // A new window never gets the old handle's number.
    Recorder other;
    EXPECT_NE(other.hwnd, stale);
    DrainAll();
    EXPECT_TRUE(other.got.empty());
}

TEST(Message, DeliveredPayloadIsTheReceiversAndWindowGoneMidBatchDropsTheRest) {
    g_released = 0;
    // On the heap so that the other window's handler can destroy it in the middle of a dispatch.
    auto* first = new Recorder;
    Recorder second;
    // The second window's handler destroys the first: the message queued
    // for the first after it is dropped, not delivered to freed memory.
    second.onMessage = [&](UINT) {
        delete first;
        first = nullptr;
    };
    // This post must come first: its handler has to run while the message for the first window is
    // still waiting.
    win::PostMessageW(second.hwnd, WM_USER, 0, 0);
    win::PostMessageW(first->hwnd, WM_USER + 1, reinterpret_cast<WPARAM>(new int(3)), 0,
                      CountRelease);
    win::DispatchPostedMessages();
    EXPECT_EQ(second.got.size(), 1u);
    EXPECT_EQ(g_released, 1);
}

TEST(Message, PayloadLeftToTheLayerIsReleasedAfterTheHandler) {
    g_released = 0;
    Recorder window;
    int seen = 0;
    window.onMessage = [&](UINT) {
        seen = *reinterpret_cast<int*>(window.got.back().wParam);
        EXPECT_EQ(g_released, 0);  // still there while the window reads it
    };
    // With the layer as owner the payload is released after delivery too, so the handler may read
    // it but must not keep or free it.
    EXPECT_TRUE(win::PostMessageW(window.hwnd, WM_USER, reinterpret_cast<WPARAM>(new int(5)), 0,
                                  CountRelease, win::PayloadOwner::Layer));
    EXPECT_EQ(win::DispatchPostedMessages(), 1u);
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(g_released, 1);
    // Not delivered: released all the same, once.
    EXPECT_TRUE(win::PostMessageW(window.hwnd, WM_USER, reinterpret_cast<WPARAM>(new int(6)), 0,
                                  CountRelease, win::PayloadOwner::Layer));
    win::DestroyWindowHandle(window.hwnd);
    EXPECT_EQ(g_released, 2);
    // The destructor destroys hwnd again, so it is given a live handle in place of the one just
    // destroyed.
    window.hwnd = win::CreateWindowHandle(&window);
}

TEST(Message, NestedDispatchKeepsOrderAndLaterPostsWaitForTheNextCall) {
    Recorder window;
    std::vector<UINT> order;
    window.onMessage = [&](UINT msg) {
        order.push_back(msg);
        if (msg == WM_USER) {
            // A modal loop inside a handler goes on with the queue.
            win::PostMessageW(window.hwnd, WM_USER + 9, 0, 0);
            win::DispatchPostedMessages();
        }
    };
    win::PostMessageW(window.hwnd, WM_USER, 0, 0);
    win::PostMessageW(window.hwnd, WM_USER + 1, 0, 0);
    win::DispatchPostedMessages();
    // WM_USER + 1 was queued before the handler posted WM_USER + 9, and it keeps that place
    // although a nested dispatch is what carries on with the queue.
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 9}));
}

TEST(Message, WakeupRunsOnEveryPostAndWaitSeesTheQueue) {
    Recorder window;
    // Atomic because the wakeup runs on the posting thread.
    std::atomic<int> wakes{0};
    win::SetPostedMessageWakeup([&] { ++wakes; });
    EXPECT_FALSE(win::WaitForPostedMessages(std::chrono::milliseconds(1)));
    std::thread poster([&] { win::PostMessageW(window.hwnd, WM_TIMER, 7, 0); });
    EXPECT_TRUE(win::WaitForPostedMessages(std::chrono::seconds(10)));
    poster.join();
    // The callback refers to a local variable, so it is removed before that goes out of scope, and
    // after the join, when no post can still be calling it.
    win::SetPostedMessageWakeup(nullptr);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(win::DispatchPostedMessages(), 1u);
}

}  // namespace
