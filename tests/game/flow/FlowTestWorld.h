#pragma once
#include "tests/game/TestWorld.h"

#include <vector>

namespace game {
class BallGameScene;
class LoseForm;
class PlanelForm;
class RateUsForm;
class WinForm;
} // namespace game

namespace flowtest {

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

/// A game world for the level flow: the kits with settings of their own, the level table,
/// the controller with its form holder, and the real level panel, win, lose and rating screens
/// built from their content templates. No level is loaded: a test adds a bare level scene
/// when it needs one.
class FlowWorld : public gametest::TestWorld {
public:
    explicit FlowWorld(FlowSetup setup = {});

    /// A level scene as the flow sees one after it loaded: `inPot` of `total` balls in the
    /// pot, play started and no ball left in play. Registered with the controller.
    game::BallGameScene& AddPlayedLevel(int inPot, int total);

    /// Whether an interstitial was attempted since the world was built.
    bool InterstitialTried() const;

    FlowSetup setup;
    game::PlanelForm* panel = nullptr;
    game::WinForm* win = nullptr;
    game::LoseForm* lose = nullptr;
    game::RateUsForm* rate = nullptr;

private:
    void BuildParts() override;
};

} // namespace flowtest
