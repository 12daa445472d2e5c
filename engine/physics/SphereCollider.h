#pragma once
#include "engine/physics/Collider.h"

namespace pb {

/// A sphere; the radius scales with the largest axis of the object's lossy scale.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    explicit SphereCollider(float radius) : Collider(ColliderShape::Sphere), radius_(radius) {}

    float radius() const { return radius_; }
    /// Changes the size in place: the body keeps moving, a grown ball is pushed out of the floor.
    void SetRadius(float r);

private:
    float radius_ = 0.5f;
};

} // namespace pb
