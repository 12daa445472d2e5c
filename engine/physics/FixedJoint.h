#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace pb {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct JointRecord;
}

/// Holds the Rigidbody on its object fixed to `connectedBody` (or to the world when none),
/// in the relative pose they have when the joint is made. Removing the joint (disable,
/// destroy, deactivation) wakes both bodies so a held plank falls at once.
class FixedJoint final : public Component {
public:
    FixedJoint() = default;
    ~FixedJoint() override;

    /// Holds only one point, the origin of the joint's object, instead of the whole pose: the
    /// bodies may turn about it (a plank hung on two pivots swings down when one is taken
    /// away). Read when the joint is made.
    bool pivot = false;

    Rigidbody* connectedBody() const { return connected_.Get(); }
    /// Re-makes the joint against another body (null: the world).
    void SetConnectedBody(Rigidbody* body);
    /// True while the constraint is in the simulation.
    bool inPhysics() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Handle<Rigidbody> connected_;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::JointRecord* joint_ = nullptr;
    bool queued_ = false;
};

} // namespace pb
