#pragma once
#include "tests/game/TestWorld.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace pb::kits {
class AdKit;
}

namespace game {
class AdsHelper;
class KitServices;
} // namespace game

namespace game::test {

using Lines = std::vector<std::string>;

/// What a test changes of the ad settings.
struct AdSetup {
    float failRate = 0;
    float loadDelay = 1;
    int consentDialogState = 2;
    /// Empty: the fixture's own server, which answers 200.
    std::string checkUrl;
};

/// The world of the ad suites: storage, the kits on ad settings of their own (consent dialogs
/// answered by the kit, reports' internet checks to the fixture's server), the controller for
/// the analytics reports, a fake clock at 2026-03-04 12:00 and the AdsHelper.
class AdsTestWorld : public gametest::TestWorld {
  public:
    AdsTestWorld(const AdSetup& setup, const std::string& checkUrl);
};

/// The ad suites' fixture: the world is built by Start, with the AdsHelper initialised.
class AdsWorld : public ::testing::Test {
  protected:
    void Start(const AdSetup& setup = {});
    /// Frames of 1/60 s, with the local clock moving alike.
    void Advance(float seconds);
    /// Empty frames (no game time passes) until every internet check has ended and reported.
    void Settle();
    /// The reports since the last call, one line each: the event, then key=value in order,
    /// values as JSON (texts quoted, booleans bare, integers as numbers).
    Lines Reports();
    static Lines Sorted(Lines lines);
    bool ShowingAd() const;

    pb::test::LocalHttpServer checkServer{200};
    std::unique_ptr<AdsTestWorld> run;
    pb::World* world = nullptr;
    std::shared_ptr<pb::FakeDateTimeSource> clock;
    KitServices* kits = nullptr;
    AdsHelper* ads = nullptr;
    pb::kits::AdKit* kit = nullptr;

  private:
    size_t seen = 0;
};

} // namespace game::test
