// The router when libcurl refuses a transfer: this program stands in for
// two libcurl calls, failing them on request.
#include <curl/curl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "network/router.h"
#include "recorder.h"
#include "support/localserver.h"

namespace {

std::atomic<bool> g_failEasyInit{false};
std::atomic<bool> g_failMultiAdd{false};
std::atomic<bool> g_failEscape{false};

template <typename Fn>
Fn Real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" CURL* curl_easy_init() {
    static const auto real = Real<CURL* (*)()>("curl_easy_init");
    return g_failEasyInit.exchange(false) ? nullptr : real();
}

extern "C" CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    static const auto real = Real<CURLMcode (*)(CURLM*, CURL*)>("curl_multi_add_handle");
    return g_failMultiAdd.exchange(false) ? CURLM_OUT_OF_MEMORY : real(multi, easy);
}

extern "C" char* curl_easy_escape(CURL* curl, const char* text, int length) {
    static const auto real = Real<char* (*)(CURL*, const char*, int)>("curl_easy_escape");
    return g_failEscape.exchange(false) ? nullptr : real(curl, text, length);
}

namespace {

using Http::Router;
using Http::URL;

class RefusedTransferTest : public ::testing::Test {
protected:
    void Get(const std::string& tag) {
        Router::GetInstance().Get(URL(m_server.Host(), "ok", {}), &m_recorder,
                                  m_recorder.Record(tag));
    }
    // One request is refused by the failing call, the requests around it
    // run as usual.
    void ExpectRefusedOnceAmongOthers(std::atomic<bool>& failNext, CURLcode code) {
        // The worker's own start makes easy handles too: let it run first.
        Get("before");
        ASSERT_EQ(m_recorder.WaitFor(1, 1).size(), 1u);

        failNext = true;
        Get("refused");
        Get("after");
        auto finished = m_recorder.WaitFor(3, 3);
        ASSERT_EQ(finished.size(), 3u);
        EXPECT_EQ(finished[1].tag, "refused");
        EXPECT_EQ(finished[1].code, code);
        EXPECT_EQ(finished[1].body, "");
        for (size_t i : {0, 2}) {
            EXPECT_EQ(finished[i].code, CURLE_OK) << finished[i].tag;
            EXPECT_EQ(finished[i].body, "hello body") << finished[i].tag;
        }
        EXPECT_EQ(m_recorder.Released(), 3u);
    }

    Recorder m_recorder;
    LocalServer m_server{[](httplib::Server& server) {
        server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello body", "text/plain");
        });
    }};
};

TEST_F(RefusedTransferTest, NoEasyHandleReachesDoOnceAndTheWorkerGoesOn) {
    ExpectRefusedOnceAmongOthers(g_failEasyInit, CURLE_FAILED_INIT);
}

TEST_F(RefusedTransferTest, MultiHandleRefusalReachesDoOnceAndTheWorkerGoesOn) {
    ExpectRefusedOnceAmongOthers(g_failMultiAdd, CURLE_OUT_OF_MEMORY);
}

TEST(EscapeFailureTest, LeavesTheTextEmptyUntilAValueCanBeEncoded) {
    // An empty text fails the transfer, where half a query would ask the
    // server for something else.
    URL url("h/", "p", {{"a", "1"}, {"b", "x y"}});
    g_failEscape = true;
    url.Escape(nullptr);
    EXPECT_EQ(url.ToString(), "");
    url.Escape(nullptr);
    EXPECT_EQ(url.ToString(), "http://h/p?a=1&b=x%20y");
}

}  // namespace
