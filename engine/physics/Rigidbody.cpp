/*
 * Holds a body's settings and routes its motion calls to whichever side owns the motion at that
 * moment. Once enabling has found a PhysicsWorld and body_ is set, velocities, forces and sleep go
 * straight to the simulation. Until then they collect in velocity_, angularVelocity_, force_ and
 * sleepRequested_. Settings are stored here first and then reported through SettingsChanged, so
 * they can be set before or after the body exists.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace pb {

Rigidbody::~Rigidbody() {
    // A component with neither a body nor a place in the queue has nothing to take out, so the
    // world is not called.
    if (physics_ && (body_ || queued_)) physics_->Disable(*this);
}

void Rigidbody::OnEnable() {
    // The lookup is kept after the first success; if it finds nothing, physics_ stays null and the
    // next enable tries again.
    if (!physics_) physics_ = world().GetSystem<PhysicsWorld>();
    if (physics_) physics_->Enable(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Disable(*this);
}

void Rigidbody::SetMass(float kg) {
    // The floor keeps mass_ above zero because AddForce divides by it: SetMass(0) stores 0.000001.
    mass_ = std::max(kg, 1e-6f);
    SettingsChanged(false);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    SettingsChanged(false);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    SettingsChanged(false);
}

void Rigidbody::SetMaterial(const PhysicsMaterial& m) {
    material_ = m;
    SettingsChanged(false);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same value again must not report a structural change.
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    SettingsChanged(true);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    SettingsChanged(false);
}

void Rigidbody::SetConstraints(RigidbodyConstraints flags) {
    // Bits outside the six freezes are dropped, so 0b10000011 keeps only FreezePositionX. This
    // must come before the two products below, whose factors read constraints_.
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    velocity_ *= LinearFactor();
    angularVelocity_ *= AngularFactor();
    SettingsChanged(false);
}

void Rigidbody::SetCollisionDetection(CollisionDetection mode) {
    detection_ = mode;
    SettingsChanged(false);
}

// Gives 0 for a frozen axis and 1 for a free one, to multiply in: with FreezePositionY, (3, 4, 5)
// becomes (3, 0, 5).
glm::vec3 Rigidbody::LinearFactor() const {
    using C = RigidbodyConstraints;
    return {HasAll(constraints_, C::FreezePositionX) ? 0.0f : 1.0f, HasAll(constraints_, C::FreezePositionY) ? 0.0f : 1.0f,
            HasAll(constraints_, C::FreezePositionZ) ? 0.0f : 1.0f};
}

glm::vec3 Rigidbody::AngularFactor() const {
    using C = RigidbodyConstraints;
    return {HasAll(constraints_, C::FreezeRotationX) ? 0.0f : 1.0f, HasAll(constraints_, C::FreezeRotationY) ? 0.0f : 1.0f,
            HasAll(constraints_, C::FreezeRotationZ) ? 0.0f : 1.0f};
}

glm::vec3 Rigidbody::velocity() const {
    if (physics_ && body_) return physics_->Velocity(*this);
    return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (physics_ && body_) {
        physics_->SetVelocity(*this, v * LinearFactor());
        return;
    }
    velocity_ = v * LinearFactor();
    sleepRequested_ = false;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (physics_ && body_) return physics_->AngularVelocity(*this);
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (physics_ && body_) {
        physics_->SetAngularVelocity(*this, w * AngularFactor());
        return;
    }
    angularVelocity_ = w * AngularFactor();
    sleepRequested_ = false;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (kinematic_) return;
    if (physics_ && body_) {
        physics_->AddForce(*this, force, mode);
        return;
    }
    switch (mode) {
    case ForceMode::Force: force_ += force; break;
    // Uses the mass of this moment: 3 at mass 2 stores a force of 6, and a later SetMass does not
    // rescale it.
    case ForceMode::Acceleration: force_ += force * mass_; break;
    case ForceMode::Impulse: velocity_ += force * LinearFactor() / mass_; break;
    case ForceMode::VelocityChange: velocity_ += force * LinearFactor(); break;
    }
    sleepRequested_ = false;
}

void Rigidbody::WakeUp() {
    if (physics_ && body_)
        physics_->WakeUp(*this);
    else
        sleepRequested_ = false;
}

void Rigidbody::Sleep() {
    if (physics_ && body_) {
        physics_->Sleep(*this);
        return;
    }
    // Pending motion is dropped along with the request; a later SetVelocity or AddForce on this
    // path withdraws the sleep again.
    velocity_ = angularVelocity_ = force_ = glm::vec3(0.0f);
    sleepRequested_ = true;
}

bool Rigidbody::IsSleeping() const {
    if (physics_ && body_) return physics_->IsSleeping(*this);
    return sleepRequested_;
}

void Rigidbody::SettingsChanged(bool structural) {
    if (physics_) physics_->Changed(*this, structural);
}

} // namespace pb
