#pragma once
#include "game/core/Saturate.h"

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>

namespace game {

/// A step from `current` towards `target` of at most `maxDelta`, landing exactly on the target.
inline glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

/// Distance in x and y only: how the stand measures reach.
inline float DistanceXY(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.y - b.y));
}

} // namespace game
