#pragma once
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pb {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct BodyRecord;
}

enum class ColliderShape { Sphere, Box };

/// A collision volume. Solid colliders under a Rigidbody (on its object, or on children
/// without a body of their own) form that body; others are static bodies of their own,
/// which turn kinematic while code moves them. Triggers report overlaps and never push.
/// Disabling the component (or deactivating its object) takes it out of physics at once.
class Collider : public Component {
public:
    ~Collider() override;

    ColliderShape shape() const { return shape_; }
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    /// Offset of the volume in the object's local space (scaled with the object).
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c);
    /// Surface used when the collider is a body of its own; a Rigidbody's material wins otherwise.
    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& m);
    /// The nearest active Rigidbody on this object or an ancestor, or null.
    Rigidbody* attachedRigidbody() const;
    /// True while the collider takes part in the simulation.
    bool inPhysics() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    /// Called by the shapes when their size changed; the body keeps its motion and contacts.
    void SizeChanged();

private:
    friend class PhysicsWorld;
    void Changed();

    ColliderShape shape_;
    bool trigger_ = false;
    glm::vec3 center_{0.0f};
    PhysicsMaterial material_;

    PhysicsWorld* physics_ = nullptr;
    physics_detail::BodyRecord* body_ = nullptr;
    glm::vec3 appliedScale_{1.0f};
    bool queued_ = false;
    /// Order in which the physics first heard of it (0: not yet); its body's id.
    uint32_t serial_ = 0;
};

} // namespace pb
