#pragma once

namespace game {

enum class EaseType : int { easeNone = 0, easeInOutSine = 1, easeOutBounce = 2, easeOutElastic = 3 };

/// The game's easing curves; single precision on purpose, matching the authored feel.
struct EaseHelper {
    static float EaseValue(float x, EaseType ease);
    static float easeInOutSine(float x);
    static float easeOutBounce(float x);
    static float easeOutElastic(float x);
};

} // namespace game
