#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace game {

/// The T a collider belongs to: on the collider's own object, or on the object of the body it
/// is part of; null when neither carries one.
template <typename T>
T* ElementOf(const pb::Collider& collider) {
    if (T* t = collider.gameObject().GetComponent<T>()) return t;
    if (pb::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject().GetComponent<T>();
    return nullptr;
}

} // namespace game
