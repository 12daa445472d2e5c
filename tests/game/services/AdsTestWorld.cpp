/*
 * Builds the world the ad tests run in and gives them control over time and reports. Start writes
 * the settings file, then adds the clock, storage, kits, controller and AdsHelper in that order.
 * Advance moves game time, while Settle lets the real HTTP checks finish without moving it.
 * Reports relies on Settle first, then flushes the events to their file and returns the ones not
 * yet read.
 */
#include "tests/game/services/AdsTestWorld.h"

#include "engine/core/DateTime.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "kits/analytics/EventAnalytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;

namespace game::test {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kSdkKey = "TEST-" + std::string(40, 'k') + "_0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZbcd";

} // namespace

AdsWorld::AdsWorld() = default;
AdsWorld::~AdsWorld() {
    // Destroys the world before the other members, while the server and the temporary directory
    // still exist.
    world.reset();
}

// A failed ASSERT returns from Start only; the test body still runs, possibly with ads or kit
// null.
void AdsWorld::Start(const AdSetup& setup) {
    ASSERT_TRUE(checkServer.ok());
    const std::filesystem::path content = dir.path() / "content";
    std::filesystem::create_directories(content);
    // The doubled braces are fmt's escape for literal ones. The stream is a temporary, so the file
    // is closed and complete before the kits are created.
    std::ofstream(content / "settings.json") << fmt::format(
        R"({{"ads": {{"sdkKey": "{}", "interstitialUnit": "0123456789abcdef", "rewardedUnit": "fedcba9876543210",
            "bannerUnit": "00112233aabbccdd", "initDelay": 0.5, "loadDelay": {}, "failRate": {},
            "showSeconds": 5.0, "consentDialogState": {}, "internetCheckUrl": "{}"}}}})",
        kSdkKey, setup.loadDelay, setup.failRate, setup.consentDialogState,
        setup.checkUrl.empty() ? checkServer.Url() : setup.checkUrl);

    world = std::make_unique<pb::World>();
    world->SetRenderingEnabled(false);
    clock = std::make_shared<pb::FakeDateTimeSource>();
    clock->Set(2026, 3, 4, 12, 0, 0);
    world->SetDateTimeSource(clock);
    auto* storage = world->AddSystem<pb::StorageSystem>();
    ASSERT_TRUE(storage->store().Open((dir.path() / "prefs.db").string()));
    kits = world->AddSystem<KitServices>(KitServicesDef{dir.path() / "data", content, true, 1});
    // Only its analytics reach is needed; its start-up would run the whole game.
    world->CreateObject("GameC")->AddComponent<GameC>()->SetEnabled(false);
    ads = world->CreateObject("Ads")->AddComponent<AdsHelper>();
    kit = ads->Kit();
    ASSERT_NE(kit, nullptr);
    // No frame has run yet, so a test can still act while the kit is initialising.
    ads->Init();
}

void AdsWorld::Advance(float seconds) {
    // Rounded to whole frames: 5.1 s gives 306, where truncation could lose one to float error.
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) {
        // Moved before the frame, so code running in it already reads the new time.
        clock->Advance(pb::TimeSpan::FromSeconds(kFrame));
        world->Frame(kFrame);
    }
}

void AdsWorld::Settle() {
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (world->routines().CountOwned(ads) > 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "internet checks never ended";
        world->Frame(0);
        // The checks use real sockets, so they need real time to pass between the empty frames.
        std::this_thread::sleep_for(1ms);
    }
}

Lines AdsWorld::Reports() {
    Settle();
    kits->events().SendNow();
    Lines out;
    const auto events = gametest::ReadJsonLines(kits->events().FilePath());
    // The file keeps the events of earlier calls as well, so reading resumes after those already
    // returned.
    for (size_t i = seen; i < events.size(); ++i) {
        std::string line = events[i]["event"].get<std::string>();
        for (const auto& [key, value] : events[i]["params"].items())
            line += " " + key + "=" + value.dump();
        out.push_back(line);
    }
    seen = events.size();
    return out;
}

Lines AdsWorld::Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool AdsWorld::ShowingAd() const {
    return kit->Screen().showing;
}

} // namespace game::test
