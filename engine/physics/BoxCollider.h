#pragma once
#include "engine/physics/Collider.h"

namespace pb {

/// An oriented box of `size` (full edge lengths), scaled by the object's lossy scale.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    explicit BoxCollider(const glm::vec3& size) : Collider(ColliderShape::Box), size_(size) {}

    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& s);

private:
    glm::vec3 size_{1.0f};
};

} // namespace pb
