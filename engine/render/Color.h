#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace pb {

/// Colour from 0xRRGGBB and an alpha in 0..1.
inline glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

/// The same colour with another alpha.
inline glm::vec4 WithAlpha(const glm::vec4& c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

} // namespace pb
