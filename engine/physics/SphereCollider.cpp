/*
 * Clamps a negative radius to zero and reports only real changes.
 */
#include "engine/physics/SphereCollider.h"

namespace pb {

void SphereCollider::SetRadius(float r) {
    if (r < 0) r = 0;
    if (r == radius_) return;
    radius_ = r;
    SizeChanged();
}

} // namespace pb
