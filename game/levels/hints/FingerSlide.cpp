/*
 * Plays an endless finger gesture: grow at the home point, press, slide by `slide`, hold, then
 * lift and go at the far end. Start records the home point and runs Loop, which awaits one Ease
 * after another, so each leg finishes before the next begins.
 */
#include "game/levels/hints/FingerSlide.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/hints/FingerTutorial.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace game {

void FingerSlide::Start() {
    home_ = transform().position();
    transform().SetLocalScale(startSize);
    StartRoutine(Loop());
}

pb::Routine FingerSlide::Ease(glm::vec3 fromScale, glm::vec3 toScale, glm::vec3 fromAt, glm::vec3 toAt,
                              float seconds) {
    float t = 0;
    while (t < 1) {
        t += world().clock().deltaTime() / seconds;
        // The last frame can carry t past 1; the clamp makes the leg end exactly on its target.
        const float k = std::clamp(t, 0.0f, 1.0f);
        // Smoothstep, so a leg starts and ends gently: a quarter of the way through, k = 0.25
        // gives e = 0.0625 * 2.5, about 0.16.
        const float e = k * k * (3 - 2 * k);
        transform().SetLocalScale(glm::mix(fromScale, toScale, e));
        transform().SetPosition(glm::mix(fromAt, toAt, e));
        co_await pb::NextFrame{};
    }
}

pb::Routine FingerSlide::Loop() {
    const glm::quat upright(1, 0, 0, 0);
    for (;;) {
        const glm::vec3 from = home_, to = home_ + slide;
        transform().SetRotation(upright);
        co_await Ease(startSize, endSize, from, from, kGrowSeconds);
        transform().SetRotation(FingerTutorial::PressRotation());
        co_await Ease(endSize, secondSize, from, from, kPressSeconds);
        co_await Ease(secondSize, secondSize, from, to, kSlideSeconds);
        // Held at the top: the plate stays only while the finger does.
        co_await pb::Seconds{kHoldSeconds};
        transform().SetRotation(upright);
        co_await Ease(secondSize, endSize, to, to, kPressSeconds);
        co_await Ease(endSize, startSize, to, to, kGrowSeconds);
    }
}

} // namespace game
