/*
 * Ties the component's life to the PhysicsWorld, which builds the constraint in a later flush.
 * physics_ stays null until OnEnable finds that system, and the destructor withdraws a built or
 * queued joint so no pointer to it remains.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace pb {

FixedJoint::~FixedJoint() {
    if (physics_ && (joint_ || queued_)) physics_->Disable(*this);
}

void FixedJoint::OnEnable() {
    if (!physics_) physics_ = world().GetSystem<PhysicsWorld>();
    if (physics_) physics_->Enable(*this);
}

void FixedJoint::OnDisable() {
    if (physics_) physics_->Disable(*this);
}

void FixedJoint::SetConnectedBody(Rigidbody* body) {
    connected_ = Handle<Rigidbody>(body);
    if (!physics_ || !isActiveAndEnabled()) return;
    physics_->Disable(*this);
    physics_->Enable(*this);
}

bool FixedJoint::inPhysics() const { return joint_ != nullptr; }

} // namespace pb
