/*
 * Animates a finger that grows, taps twice and shrinks, over and over. Start launches Loop, which
 * waits for each Cycle to finish before the next; Cycle in turn waits on Scale and Press, so only
 * one step drives the transform at a time.
 */
#include "game/levels/hints/FingerTutorial.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kGrowRate = 0.5f;     // 2 s in and out
constexpr float kPressSeconds = 0.35f;
constexpr float kPause = 0.2f;
} // namespace

glm::quat FingerTutorial::PressRotation() {
    return pb::EulerToQuat(glm::vec3(40, 0, 0));
}

void FingerTutorial::Start() {
    // Cycle begins and ends at startSize, so repeats join without a jump.
    transform().SetLocalScale(startSize);
    StartRoutine(Loop());
}

pb::Routine FingerTutorial::Loop() {
    for (;;) {
        // Each cycle is a routine of its own that the loop waits on.
        co_await Cycle();
    }
}

pb::Routine FingerTutorial::Scale(glm::vec3 from, glm::vec3 to, float rate) {
    float t = 0;
    while (t < 1) {
        t += world().clock().deltaTime() * rate;
        // The clamp makes a last frame that overshoots land exactly on the target size.
        transform().SetLocalScale(glm::mix(from, to, std::clamp(t, 0.0f, 1.0f)));
        co_await pb::NextFrame{};
    }
}

pb::Routine FingerTutorial::Press(glm::vec3 from, glm::vec3 to, glm::quat towards) {
    float t = 0;
    while (t < 1) {
        t += world().clock().deltaTime() / kPressSeconds;
        const float k = std::clamp(t, 0.0f, 1.0f);
        transform().SetLocalScale(glm::mix(from, to, k));
        // Turns from the current rotation, not a fixed start, so the turn runs ahead of the
        // scaling: k of 0.2 then 0.4 leaves 0.8 × 0.6 = 0.48 of it.
        transform().SetRotation(glm::slerp(transform().rotation(), towards, k));
        co_await pb::NextFrame{};
    }
}

// One cycle takes about 5.6 s: two scalings of 2 s, four presses of 0.35 s and the 0.2 s pause.
pb::Routine FingerTutorial::Cycle() {
    const glm::quat upright(1, 0, 0, 0);
    co_await Scale(startSize, endSize, kGrowRate);
    co_await Press(endSize, secondSize, PressRotation());
    co_await Press(secondSize, endSize, upright);
    co_await pb::Seconds{kPause};
    co_await Press(endSize, secondSize, PressRotation());
    co_await Press(secondSize, endSize, upright);
    co_await Scale(endSize, startSize, kGrowRate);
}

} // namespace game
