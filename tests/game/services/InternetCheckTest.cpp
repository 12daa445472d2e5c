/*
 * Runs AdsHelper's internet check against local servers that answer, refuse or stay silent.
 * RunCheck starts the check as a routine in a small world without rendering and returns the
 * answer, or an empty optional if none came, which the tests tell apart from false. Since its
 * frames pass no game time, the timeout must count real time.
 */
#include "engine/scene/World.h"
#include "game/services/AdsHelper.h"
#include "tests/support/LocalHttpServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using pb::test::LocalHttpServer;
using pb::test::RefusingPort;

namespace {

// Runs empty frames (no game time passes) until the check calls back; the real-time bound
// only keeps a broken build from hanging the run.
std::optional<bool> RunCheck(const std::string& url, int timeoutSeconds) {
    pb::World world;
    world.SetRenderingEnabled(false);
    auto* ads = world.CreateObject("Ads")->AddComponent<game::AdsHelper>();
    std::optional<bool> connected;
    int calls = 0;
    ads->StartRoutine(ads->CheckInternetConnection(
        [&](bool c) {
            connected = c;
            ++calls;
        },
        timeoutSeconds, url));
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (!connected && std::chrono::steady_clock::now() < giveUp) {
        world.Frame(0);
        std::this_thread::sleep_for(1ms);
    }
    // A few more frames after the answer would bring out a second callback.
    for (int i = 0; i < 3; ++i)
        world.Frame(0);
    EXPECT_LE(calls, 1);
    return connected;
}

} // namespace

TEST(InternetCheck, ConnectedOnlyWhenTheServerAnswers200) {
    struct Case {
        const char* name;
        int status;
        bool connected;
    };
    for (const Case& c : {Case{"200", 200, true}, Case{"404", 404, false}, Case{"500", 500, false}}) {
        LocalHttpServer server(c.status);
        ASSERT_TRUE(server.ok()) << c.name;
        EXPECT_EQ(RunCheck(server.Url(), 5), std::optional<bool>(c.connected)) << c.name;
        // Exactly one request, and a HEAD, so no page body is fetched.
        EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"HEAD / HTTP/1.1"}) << c.name;
    }
}

TEST(InternetCheck, RefusedConnectionIsNotConnected) {
    RefusingPort port;
    ASSERT_TRUE(port.ok());
    EXPECT_EQ(RunCheck(port.Url(), 5), std::optional<bool>(false));
}

TEST(InternetCheck, AnswerLaterThanTheTimeoutIsNotConnected) {
    // The server accepts but never answers, so only the timeout of 1 s can end the check.
    LocalHttpServer server(200, /*holdAnswers=*/true);
    ASSERT_TRUE(server.ok());
    EXPECT_EQ(RunCheck(server.Url(), 1), std::optional<bool>(false));
}
