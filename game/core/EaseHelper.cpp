/*
 * Maps progress x, meant to run from 0 to 1, onto a curve chosen by EaseType; x is not clamped,
 * and easeNone returns it unchanged.
 */
#include "game/core/EaseHelper.h"

#include <cmath>

namespace game {

float EaseHelper::EaseValue(float x, EaseType ease) {
    switch (ease) {
    case EaseType::easeInOutSine:
        return easeInOutSine(x);
    case EaseType::easeOutBounce:
        return easeOutBounce(x);
    case EaseType::easeOutElastic:
        return easeOutElastic(x);
    default:
        return x;
    }
}

float EaseHelper::easeInOutSine(float x) {
    return (std::cos(3.1415927f * x) - 1.0f) * -0.5f;
}

float EaseHelper::easeOutElastic(float x) {
    // Starts at 0, overshoots, and ends near 1.0005 rather than exactly 1.
    return 1.0f + std::pow(2.0f, -10.0f * x) * std::sin((10.0f * x - 0.75f) * 2.0943952f);
}

float EaseHelper::easeOutBounce(float x) {
    const float n = 7.5625f;
    if (x < 0.36363637f) return n * x * x;
    if (x < 0.72727275f) {
        // Recentres x on this arc: 0.5 becomes about -0.045, giving 0.7656.
        x -= 0.54545456f;
        return n * x * x + 0.75f;
    }
    if (static_cast<double>(x) < 0.9090909090909091) {
        x -= 0.8181818f;
        return n * x * x + 0.9375f;
    }
    x -= 0.95454544f;
    return n * x * x + 0.984375f;
}

} // namespace game
