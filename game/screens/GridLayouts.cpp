/*
 * Derives each grid's cell size and spacing from its rectangle, top padding and column count.
 */
#include "game/screens/GridLayouts.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"

namespace game {

namespace {

glm::vec2 Size(const pb::Component& c) {
    const pb::UiRect* rect = c.gameObject().GetComponent<pb::UiRect>();
    return rect ? rect->rect().size() : glm::vec2(0.0f);
}

// Splits p percent of the width over the n - 1 gaps: width 1000, p 10 and n 5 give 100 / 4 = 25.
// With n at 1 this would divide by zero, hence the early return in both callers.
glm::vec2 Spacing(float w, float p, int n) {
    const float s = w * p / (100.0f * static_cast<float>(n) - 100.0f);
    return {s, s};
}

} // namespace

void Layout::Update() {
    const glm::vec2 size = Size(*this);
    const float p = padding.top;
    const int n = constraintCount;
    if (n < 2) return;
    const float c = (size.x - size.x * p / 100.0f) / static_cast<float>(n);
    cellSize = {2.0f * c, c / 1.85f};
    spacing = Spacing(size.x, p, n);
}

void ScalableGridLayoutGroup::Update() {
    const glm::vec2 size = Size(*this);
    const float p = padding.top;
    const int n = constraintCount;
    if (n < 2) return;
    const float nf = static_cast<float>(n);
    cellSize = {(size.x - size.x * p / 100.0f) / nf, (size.y - size.x * p / 100.0f) / nf * 1.15f};
    spacing = Spacing(size.x, p, n);
}

} // namespace game
