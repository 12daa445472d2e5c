/*
 * Kicks along the head's current up direction, so turning the head turns the kick; with no head
 * set, nothing happens.
 */
#include "game/levels/hazards/Bamper.h"

#include "engine/scene/GameObject.h"
#include "game/levels/Ball.h"
#include "game/levels/hazards/ElementOf.h"

namespace game {

void Bamper::OnTriggerEnter(pb::Collider& other) {
    if (other.isTrigger()) return;
    Ball* ball = ElementOf<Ball>(other);
    const pb::GameObject* head = bamper.Get();
    if (ball && head) ball->AddForce(head->transform().up() * force);
}

} // namespace game
