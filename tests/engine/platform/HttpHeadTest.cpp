/*
 * Exercises the asynchronous HEAD client against small local servers that answer, hang up or stay
 * silent. A test starts a request with a callback and then pumps Poll, which delivers the answer
 * on the calling thread. Callbacks write into the test's local variables, and the test polls until
 * those change. A status of 0 means that no HTTP answer came, whether through a hang-up, a refusal
 * or a timeout.
 */
#include "engine/platform/HttpHead.h"
#include "tests/support/LocalHttpServer.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace pb;
using namespace std::chrono_literals;

namespace {

using TestServer = pb::test::LocalHttpServer;

// Polls like the frame loop until `done` holds; the deadline only stops a broken build
// from hanging the run.
template <typename Pred> bool PollUntil(HttpHeadClient& client, Pred done) {
    // The steady clock keeps the limit right even if the system time is changed during the run.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Differs from 0, which is a real result for a failed request, so "not called yet" and "failed"
// stay apart.
constexpr int kNoAnswer = -1;

} // namespace

TEST(HttpHead, ReportsTheServersStatus) {
    struct Case {
        const char* name;
        TestServer::Mode mode;
        const char* statusLine;
        const char* headers;
        int expected;
    };
    const Case cases[] = {
        {"ok", TestServer::Mode::Answer, "200 OK", "", 200},
        {"not found", TestServer::Mode::Answer, "404 Not Found", "", 404},
        {"redirect not followed", TestServer::Mode::Answer, "302 Found", "Location: /elsewhere\r\n", 302},
        {"hang up", TestServer::Mode::HangUp, "", "", 0},
    };
    for (const Case& c : cases) {
        TestServer server(c.mode, c.statusLine, c.headers);
        ASSERT_TRUE(server.ok()) << c.name;
        // Declared after the server and so destroyed before it: the client shuts down while its
        // peer is still there.
        HttpHeadClient client;
        int status = kNoAnswer;
        client.Head(server.Url("/ping"), 10.0, [&](int s) { status = s; });
        ASSERT_TRUE(PollUntil(client, [&] { return status != kNoAnswer; })) << c.name;
        EXPECT_EQ(status, c.expected) << c.name;
        // A single request line also proves that the redirect was not followed, as that would have
        // added a request for /elsewhere.
        EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"HEAD /ping HTTP/1.1"}) << c.name;
    }
}

TEST(HttpHead, RefusedConnectionReportsZero) {
    const pb::test::RefusingPort refusing;
    ASSERT_TRUE(refusing.ok());
    HttpHeadClient client;
    int status = kNoAnswer;
    client.Head(refusing.Url(), 10.0, [&](int s) { status = s; });
    EXPECT_TRUE(PollUntil(client, [&] { return status != kNoAnswer; }));
    EXPECT_EQ(status, 0);
}

TEST(HttpHead, SilentServerTimesOutWithZero) {
    TestServer server(TestServer::Mode::Silent);
    ASSERT_TRUE(server.ok());
    HttpHeadClient client;
    int status = kNoAnswer;
    // The 0.3 s limit is far below the 30 s of PollUntil, so the client's own timeout has to end
    // the wait.
    client.Head(server.Url(), 0.3, [&](int s) { status = s; });
    EXPECT_TRUE(PollUntil(client, [&] { return status != kNoAnswer; }));
    EXPECT_EQ(status, 0);
}

TEST(HttpHead, AnswersArriveOnThePollingThreadWithoutWaitingForSlowOnes) {
    TestServer slow(TestServer::Mode::Silent);
    TestServer fast(TestServer::Mode::Answer);
    ASSERT_TRUE(slow.ok() && fast.ok());
    HttpHeadClient client;
    int slowStatus = kNoAnswer, fastStatus = kNoAnswer;
    std::thread::id calledOn;
    // The slow request goes first on purpose. If requests ran one after another, the fast one
    // would wait up to 60 s and PollUntil would give up at 30 s.
    client.Head(slow.Url(), 60.0, [&](int s) { slowStatus = s; });
    client.Head(fast.Url(), 60.0, [&](int s) {
        fastStatus = s;
        calledOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(PollUntil(client, [&] { return fastStatus != kNoAnswer; }));
    EXPECT_EQ(fastStatus, 200);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    // The silent server's request is still open when the test ends, so the client is destroyed
    // with it pending.
    EXPECT_EQ(slowStatus, kNoAnswer);
}

TEST(HttpHead, DestroyingTheClientDropsPendingAndUnpolledAnswers) {
    TestServer slow(TestServer::Mode::Silent);
    TestServer fast(TestServer::Mode::Answer);
    ASSERT_TRUE(slow.ok() && fast.ok());
    // Each callback holds a copy of this pointer, so its use count shows whether the client still
    // keeps one. The counter is atomic in case a callback ran on another thread.
    auto called = std::make_shared<std::atomic<int>>(0);
    {
        HttpHeadClient client;
        client.Head(slow.Url(), 60.0, [called](int) { ++*called; });
        client.Head(fast.Url(), 60.0, [called](int) { ++*called; });
        // Both reached their servers: one is pending, the other answered but is never polled.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // Watches the servers instead of polling the client, because a Poll here could deliver the
        // fast answer.
        while ((slow.RequestLines().empty() || fast.RequestLines().empty()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        ASSERT_FALSE(slow.RequestLines().empty());
        ASSERT_FALSE(fast.RequestLines().empty());
    }
    EXPECT_EQ(*called, 0);
    // Only the test's own pointer may remain once the client is gone.
    EXPECT_EQ(called.use_count(), 1) << "the client kept a callback alive";
}

TEST(HttpHead, CallbackMayStartAnotherRequest) {
    TestServer server(TestServer::Mode::Answer);
    ASSERT_TRUE(server.ok());
    HttpHeadClient client;
    std::vector<int> statuses;
    // The second request starts inside the first one's callback, thus while Poll is running, and
    // later polls must still deliver it.
    client.Head(server.Url("/one"), 10.0, [&](int s) {
        statuses.push_back(s);
        client.Head(server.Url("/two"), 10.0, [&](int t) { statuses.push_back(t); });
    });
    ASSERT_TRUE(PollUntil(client, [&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses, (std::vector<int>{200, 200}));
    // The order is certain, since /two is not requested until /one has been answered.
    EXPECT_EQ(server.RequestLines(), (std::vector<std::string>{"HEAD /one HTTP/1.1", "HEAD /two HTTP/1.1"}));
}
