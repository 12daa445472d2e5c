/*
 * Turns a body about its local z in fixed steps, from the first unlock onwards.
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
    if (v) spinning_ = true;
}

void Spinner::FixedUpdate() {
    GameElement* body = Body.Get();
    if (!spinning_ || !body) return;
    // At 90 degrees a second and a step of 0.02 s this is 1.8 degrees, in radians.
    const float step = glm::radians(speed * world().clock().fixedDeltaTime);
    pb::Transform& t = body->transform();
    // Normalising keeps rounding errors from building up over an endless chain of products.
    t.SetLocalRotation(glm::normalize(t.localRotation() * glm::angleAxis(step, glm::vec3(0, 0, 1))));
}

} // namespace game
