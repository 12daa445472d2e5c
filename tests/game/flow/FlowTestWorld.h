#pragma once
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/SaveLoadData.h"
#include "tests/game/GameTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace pb {
class FakeDateTimeSource;
class InputSystem;
} // namespace pb

namespace game {
class AdsHelper;
class BallGameScene;
class Box;
class KitServices;
class LoseForm;
class PlanelForm;
class RateUsForm;
class WinForm;
struct LevelNumbersFlowers;
} // namespace game

namespace flowtest {

/// The controller without its start-up: the tests drive the states themselves.
class FlowController : public game::GameC {
public:
    void Start() override {}
};

/// What a test chooses of the world before it is built.
struct FlowSetup {
    /// Pack size (StagesPucks) of every entry of the level table, from entry 0; entries past
    /// the list get 3.
    std::vector<int> packs;
    /// The ad kit's consent-dialog state: 1 consent rules apply, 2 they do not.
    int consentDialogState = 2;
    /// Seconds an advertisement shows before the kit ends it.
    float adSeconds = 5;
};

/// A game world for the level flow: storage on a temporary folder (kept across Restart, like
/// a phone between two runs), the kits with settings of their own, a fake local clock, the
/// controller with its form holder, and the real level panel, win, lose and rating screens
/// built from their content templates. No level is loaded: a test adds a bare level scene
/// when it needs one.
class FlowWorld {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    explicit FlowWorld(FlowSetup setup = {});
    ~FlowWorld();

    /// Ends this run and starts another on the same storage (the saved record survives).
    void Restart();
    /// Frames of 1/60 s, the local clock moving alike.
    void Step(int frames = 1);
    void StepSeconds(float seconds);

    /// A level scene as the flow sees one after it loaded: `inPot` of `total` balls in the
    /// pot, play started and no ball left in play. Registered with the controller.
    game::BallGameScene& AddPlayedLevel(int inPot, int total);

    game::SaveLoadData& Record();
    /// The parameters of every analytics event of that name sent from this folder, oldest first.
    std::vector<nlohmann::ordered_json> Events(const std::string& name);
    /// Whether an interstitial was attempted since the world was built.
    bool InterstitialTried() const;

    gametest::TempDir dir;
    FlowSetup setup;
    std::unique_ptr<pb::World> world;
    std::shared_ptr<pb::FakeDateTimeSource> clock;
    std::shared_ptr<game::LevelNumbersFlowers> table;
    game::KitServices* kits = nullptr;
    FlowController* game = nullptr;
    game::AdsHelper* ads = nullptr;
    game::PlanelForm* panel = nullptr;
    game::WinForm* win = nullptr;
    game::LoseForm* lose = nullptr;
    game::RateUsForm* rate = nullptr;
    /// Every address the game asked the platform to open.
    std::vector<std::string> openedUrls;

private:
    void Build();
    void Teardown();
};

} // namespace flowtest
