#pragma once
#include "engine/core/Handle.h"
#include "game/tools/SolutionPlayer.h"

#include <string>
#include <vector>

namespace game {

class BallGameScene;

/// Plays a level only by what its hint button shows (--check-levels --by-hints): it starts the
/// level's hint guide and, whenever the guide shows moves that are due, makes them where the
/// hand shows them and as it shows them (a press, a drag along the arrow at a hand's speed, a
/// rest for the hold), a finger for each of moves shown together. It never looks at the
/// recorded moves themselves; the guide does.
class HintPlayer : public MovePlayer {
public:
    /// Seconds a drag takes, a hand's speed.
    static constexpr float kDrag = 0.25f;
    /// Tries of one shown move (a pull that did not open the pin is shown again).
    static constexpr int kTries = 3;

    HintPlayer(BallGameScene& scene, std::vector<SolutionStep> steps);

    void Tick(pb::InputSystem& input, const pb::Camera& camera, float now) override;
    float EndTime() const override { return end_; }
    const std::string& error() const override { return error_; }
    int FreeFinger() const override { return hands_.FreeFinger(); }
    void LiftAll(pb::InputSystem& input, const pb::Camera* camera) override { hands_.LiftAll(input, camera); }

private:
    pb::Handle<BallGameScene> scene_;
    std::vector<SolutionStep> steps_;
    SolutionPlayer hands_;
    std::vector<int> tries_;
    std::vector<float> again_;
    float end_ = 0;
    std::string error_;
};

} // namespace game
