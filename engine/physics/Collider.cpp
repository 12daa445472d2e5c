/*
 * Keeps a collider's settings and its registration with PhysicsWorld in step. OnEnable finds the
 * system and keeps the pointer for later calls; setters store their value first and notify physics
 * only while the collider is active and enabled.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace pb {

Collider::~Collider() {
    if (physics_ && (body_ || queued_)) physics_->Disable(*this);
}

void Collider::OnEnable() {
    if (!physics_) physics_ = world().GetSystem<PhysicsWorld>();
    if (physics_) physics_->Enable(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Disable(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    Changed();
}

void Collider::SetCenter(const glm::vec3& c) {
    if (center_ == c) return;
    center_ = c;
    Changed();
}

// Unlike the other setters, this one has no equality check, so setting the same material again
// still notifies physics.
void Collider::SetMaterial(const PhysicsMaterial& m) {
    material_ = m;
    Changed();
}

// The search starts at the collider's own object and climbs; a disabled body is passed over in
// favour of one further up.
Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (Rigidbody* rb = g->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

bool Collider::inPhysics() const { return body_ != nullptr; }

void Collider::SizeChanged() {
    if (physics_ && isActiveAndEnabled()) physics_->Resized(*this);
}

void Collider::Changed() {
    if (physics_ && isActiveAndEnabled()) physics_->Changed(*this);
}

} // namespace pb
