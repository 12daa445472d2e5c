#include "game/tools/SolutionPlayer.h"

#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

glm::vec2 OnScreen(const pb::Camera& camera, glm::vec3 world) { return glm::vec2(camera.WorldToScreen(world)); }

} // namespace

std::vector<SolutionStep> JitterSteps(std::vector<SolutionStep> steps, float spread, pb::Random& random) {
    float previous = 0;
    float leaderShift = 0;
    float recordedBefore = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        SolutionStep& s = steps[i];
        const float drawn = spread > 0 ? random.Range(-spread, spread) : 0.0f;
        // Two fingers put down together are one gesture of a hand: the second follows the first's
        // timing, a moment either way, instead of drifting off on its own.
        const SolutionStep* before = i > 0 ? &steps[i - 1] : nullptr;
        const bool chord = before && s.finger >= 0 && before->finger >= 0 && s.finger != before->finger &&
                           s.time - recordedBefore <= kChordSeconds;
        recordedBefore = s.time;
        const float shift = chord ? leaderShift + std::clamp(drawn, -kChordWobble, kChordWobble) : drawn;
        if (!chord) leaderShift = drawn;
        const float moved = s.time + shift;
        s.time = std::max(moved, previous);
        previous = s.time;
        s.drag = random.Range(kHandDragMin, kHandDragMax);
    }
    return steps;
}

SolutionPlayer::SolutionPlayer(std::vector<SolutionStep> steps, pb::GameObject& levelRoot)
    : steps_(std::move(steps)), root_(&levelRoot) {}

float SolutionPlayer::EndTime() const {
    float end = 0;
    for (const SolutionStep& s : steps_) end = std::max(end, s.time + s.drag + s.hold);
    return end;
}

int SolutionPlayer::FreeFinger() const {
    for (int f = 0; f < pb::InputSystem::kMaxTouches; ++f)
        if (std::none_of(active_.begin(), active_.end(), [f](const Gesture& g) { return g.finger == f; })) return f;
    return -1;
}

void SolutionPlayer::LiftAll(pb::InputSystem& input, const pb::Camera* camera) {
    for (const Gesture& g : active_)
        input.InjectTouch(g.finger, pb::TouchPhase::Ended, camera ? OnScreen(*camera, g.to) : glm::vec2(0));
    active_.clear();
    // Marks all steps as played, so a later Tick presses nothing more.
    next_ = steps_.size();
}

void SolutionPlayer::Tick(pb::InputSystem& input, const pb::Camera& camera, float now) {
    // Running gestures go before new ones, so a press is never advanced in the Tick that made it,
    // and a finger lifted here is free for a step due now.
    for (size_t i = 0; i < active_.size();) {
        if (Advance(active_[i], input, camera, now))
            ++i;
        else
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    while (next_ < steps_.size() && steps_[next_].time <= now) {
        // A step waiting for its finger holds back all later ones too, which keeps the recorded
        // order.
        if (!Begin(next_, input, camera, now)) break;
        ++next_;
    }
}

bool SolutionPlayer::Begin(size_t index, pb::InputSystem& input, const pb::Camera& camera, float now) {
    const SolutionStep& s = steps_[index];
    const int finger = s.finger >= 0 ? s.finger : FreeFinger();
    // A finger still busy with an earlier move: this one waits for it to lift.
    if (finger < 0 || std::any_of(active_.begin(), active_.end(), [finger](const Gesture& g) { return g.finger == finger; }))
        return false;
    pb::GameObject* root = root_.Get();
    if (!root) return true;
    const MoveGesture move = GestureOf(s, index, *root);
    if (!move.error.empty()) {
        error_ = move.error;
        return true;
    }
    return Press(move, finger, s.drag, s.hold, input, camera, now);
}

bool SolutionPlayer::Press(const MoveGesture& move, int finger, float drag, float hold, pb::InputSystem& input,
                           const pb::Camera& camera, float now) {
    if (finger < 0 || std::any_of(active_.begin(), active_.end(), [finger](const Gesture& g) { return g.finger == finger; }))
        return false;
    Gesture g;
    g.finger = finger;
    g.began = now;
    g.from = move.from;
    g.to = move.to;
    g.drag = move.drag;
    g.dragSeconds = drag;
    g.hold = hold;
    input.InjectTouch(g.finger, pb::TouchPhase::Began, OnScreen(camera, g.from));
    active_.push_back(g);
    return true;
}

bool SolutionPlayer::Advance(Gesture& g, pb::InputSystem& input, const pb::Camera& camera, float now) {
    // A tap lifts on the frame after its press; a drag moves until its time is up, and lifts
    // once it has also rested its hold (always at least a frame after its last move).
    if (g.drag && !g.travelled) {
        const float share = g.dragSeconds > 0 ? std::min(1.0f, (now - g.began) / g.dragSeconds) : 1.0f;
        g.travelled = share >= 1.0f;
        input.InjectTouch(g.finger, pb::TouchPhase::Moved, OnScreen(camera, g.from + (g.to - g.from) * share));
        return true;
    }
    if (g.drag && now < g.began + g.dragSeconds + g.hold) {
        // The finger rests on the spot of the board it dragged to, as the camera moves.
        input.InjectTouch(g.finger, pb::TouchPhase::Moved, OnScreen(camera, g.to));
        return true;
    }
    input.InjectTouch(g.finger, pb::TouchPhase::Ended, OnScreen(camera, g.to));
    return false;
}

} // namespace game
