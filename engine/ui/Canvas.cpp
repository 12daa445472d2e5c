/*
 * Computes how many screen pixels one canvas unit takes, and keeps the canvas registered with the
 * world's UiSystem while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace pb {

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, CanvasScaleMode mode, float match) {
    // A zero or negative size has no usable ratio or logarithm, so the scale falls back to 1.
    if (mode == CanvasScaleMode::ConstantPixelSize || reference.x <= 0 || reference.y <= 0 || screen.x <= 0 ||
        screen.y <= 0)
        return 1.0f;
    const float sx = screen.x / reference.x, sy = screen.y / reference.y;
    if (mode == CanvasScaleMode::Expand) return std::min(sx, sy);
    match = std::clamp(match, 0.0f, 1.0f);
    if (match == 0.0f) return sx;
    if (match == 1.0f) return sy;
    // The half-way blend is the geometric mean; sqrt keeps exact ratios exact.
    if (match == 0.5f) return std::sqrt(sx * sy);
    // Weighted geometric mean: a 1080x2400 screen on a 1080x1920 reference gives ratios 1 and
    // 1.25, so match 0.25 yields 1.25^0.25, about 1.057.
    return std::exp((1 - match) * std::log(sx) + match * std::log(sy));
}

void Canvas::OnEnable() {
    if (auto* ui = world().GetSystem<UiSystem>()) ui->RegisterCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = world().GetSystem<UiSystem>()) ui->UnregisterCanvas(*this);
}

} // namespace pb
