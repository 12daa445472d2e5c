/*
 * Turns a wheel a little each fixed step, at a rate that grows with every unlock counted in
 * `spins_`.
 */
#include "game/levels/controls/Spinner.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void Spinner::Init() {
    GameElement::Init();
    interactable = false;
}

void Spinner::SetInteractable(bool v) {
    interactable = v;
    if (v) ++spins_;
}

void Spinner::OnDisable() { spins_ = 0; }

void Spinner::FixedUpdate() {
    GameElement* body = Body.Get();
    if (spins_ == 0 || !body) return;
    // With `speed` 90, two unlocks and a 0.02 s step this is 3.6 degrees, in radians.
    const float step = glm::radians(speed * static_cast<float>(spins_) * world().clock().fixedDeltaTime);
    pb::Transform& t = body->transform();
    t.SetLocalRotation(glm::normalize(t.localRotation() * glm::angleAxis(step, glm::vec3(0, 0, 1))));
}

} // namespace game
