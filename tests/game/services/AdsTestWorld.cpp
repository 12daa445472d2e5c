/*
 * Builds the world of the ad tests and turns the analytics file into lines a test can compare.
 * Start creates the world, keeps plain pointers to parts of it and then initialises the helper, so
 * those pointers are good only as long as run holds that world. Reports first lets the internet
 * checks finish, then has the events written, and reads the file from where the last call stopped.
 */
#include "tests/game/services/AdsTestWorld.h"

#include "engine/scene/World.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "kits/analytics/EventAnalytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using namespace std::chrono_literals;

namespace game::test {

namespace {

gametest::WorldSetup AdsSetup(const AdSetup& ad, const std::string& checkUrl) {
    gametest::WorldSetup setup;
    setup.year = 2026;
    setup.month = 3;
    setup.day = 4;
    gametest::AdSettings settings;
    settings.loadDelay = ad.loadDelay;
    settings.failRate = ad.failRate;
    settings.consentDialogState = ad.consentDialogState;
    settings.checkUrl = checkUrl;
    settings.consentAnswersItself = true;
    setup.ads = settings;
    return setup;
}

} // namespace

AdsTestWorld::AdsTestWorld(const AdSetup& setup, const std::string& checkUrl)
    : TestWorld(AdsSetup(setup, checkUrl)) {
    Build();
}

void AdsWorld::Start(const AdSetup& setup) {
    ASSERT_TRUE(checkServer.ok());
    run = std::make_unique<AdsTestWorld>(setup, setup.checkUrl.empty() ? checkServer.Url() : setup.checkUrl);
    world = run->world.get();
    clock = run->clock;
    kits = run->kits;
    ads = run->ads;
    kit = ads->Kit();
    ASSERT_NE(kit, nullptr);
    ads->Init();
}

// Rounded to whole frames, since cutting off could lose one to float error: 5.1 s makes 306
// frames.
void AdsWorld::Advance(float seconds) { run->Step(int(std::lround(seconds / gametest::TestWorld::kDt))); }

void AdsWorld::Settle() {
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    // The sleep gives the server's thread real time while game time stands still. A failed
    // assertion leaves only Settle, and Reports goes on with what is there.
    while (world->routines().CountOwned(ads) > 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "internet checks never ended";
        world->Frame(0);
        std::this_thread::sleep_for(1ms);
    }
}

Lines AdsWorld::Reports() {
    Settle();
    kits->events().SendNow();
    Lines out;
    const auto events = gametest::ReadJsonLines(kits->events().FilePath());
    for (size_t i = seen; i < events.size(); ++i) {
        std::string line = events[i]["event"].get<std::string>();
        for (const auto& [key, value] : events[i]["params"].items())
            line += " " + key + "=" + value.dump();
        out.push_back(line);
    }
    // Remembers how many events were read, so the next call begins after them.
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
