/*
 * Presses the moves that a level's hint guide shows, frame by frame. Tick starts the guide if
 * there is none, reads the moves shown now and hands each to an inner SolutionPlayer, which is
 * built without moves of its own and works the fingers.
 */
#include "game/tools/HintPlayer.h"

#include "engine/scene/GameObject.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/hints/HintGuide.h"

namespace game {

namespace {

/// Seconds after a shown move's gesture ends before it is tried again, should the guide still
/// show it (the guide counts a press in the frame after it).
constexpr float kTryAgainAfter = 0.6f;

} // namespace

// The sizes come from steps_, since the parameter is already moved from; steps_ must stay declared
// before tries_ and again_.
HintPlayer::HintPlayer(BallGameScene& scene, std::vector<SolutionStep> steps)
    : scene_(&scene), steps_(std::move(steps)), hands_({}, scene.gameObject()), tries_(steps_.size(), 0),
      again_(steps_.size(), 0.0f) {
    for (const SolutionStep& s : steps_) end_ = std::max(end_, s.time + kDrag + s.hold);
}

void HintPlayer::Tick(pb::InputSystem& input, const pb::Camera& camera, float now) {
    // Runs before the checks below, so gestures already begun go on when nothing new is due.
    hands_.Tick(input, camera, now);
    BallGameScene* scene = scene_.Get();
    if (!scene) return;
    HintGuide* guide = HintGuide::Of(*scene);
    if (!guide && !(guide = HintGuide::Begin(*scene, steps_))) {
        error_ = "the level has no hint to show";
        return;
    }
    if (!guide->Now()) return;
    const std::vector<HintMove>& shown = guide->Shown();
    const std::vector<size_t>& steps = guide->ShownSteps();
    for (size_t i = 0; i < shown.size() && i < steps.size(); ++i) {
        const size_t step = steps[i];
        if (step >= tries_.size() || tries_[step] >= kTries || now < again_[step]) continue;
        const int finger = hands_.FreeFinger();
        if (finger < 0) return;
        const HintMove& m = shown[i];
        if (!hands_.Press(MoveGesture{m.from, m.to, m.drag, {}}, finger, kDrag, m.hold, input, camera, now)) return;
        ++tries_[step];
        // A drag pressed at 2 s with a 0.5 s hold waits until 2 + 0.25 + 0.5 + 0.6 = 3.35 s, a
        // plain press until 2.6 s.
        again_[step] = now + (m.drag ? kDrag + m.hold : 0.0f) + kTryAgainAfter;
    }
}

} // namespace game
