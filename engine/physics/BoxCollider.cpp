/*
 * Stores a box's edge lengths with negatives raised to zero, so (-1, 2, 3) becomes (0, 2, 3), and
 * reports only real changes.
 */
#include "engine/physics/BoxCollider.h"

namespace pb {

void BoxCollider::SetSize(const glm::vec3& s) {
    const glm::vec3 clamped = glm::max(s, glm::vec3(0.0f));
    if (clamped == size_) return;
    size_ = clamped;
    SizeChanged();
}

} // namespace pb
