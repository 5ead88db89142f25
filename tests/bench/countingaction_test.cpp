#include "countingaction.h"

#include <gtest/gtest.h>

#include "network/url.h"

namespace {

// On a loaded machine every request of a run may finish before the thread
// that waits for them has started: the wait counts from a mark taken before
// the requests are queued, so it still returns.
TEST(CountingAction, TasksThatFinishBeforeTheWaitBeginsStillCount) {
    CountingAction action;
    Http::Task earlier(Http::URL("127.0.0.1/", "x", {}), &action, nullptr);
    action.Do(earlier);  // a run before
    const CountingAction::Mark mark = action.Now();
    Http::Task ok(Http::URL("127.0.0.1/", "x", {}), &action, nullptr);
    Http::Task failed(Http::URL("127.0.0.1/", "x", {}), &action, nullptr);
    failed.CurlCode(CURLE_COULDNT_CONNECT);
    action.Do(ok);
    action.Do(ok);
    action.Do(failed);
    EXPECT_EQ(action.WaitFor(mark, 3), 2);
}

}  // namespace
