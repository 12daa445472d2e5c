/*
 * Carries a ball from the mouth to the exit in a routine started for each entry. While the ball is
 * in the band above the mouth it is drawn in; outside the band it is moved at once.
 */
#include "game/levels/hazards/Teleport.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/Ball.h"
#include "game/levels/hazards/ElementOf.h"

namespace game {

namespace {
glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    // Moving from 0 to 5 with step 2 gives 2, while from 4 it lands exactly on 5. The zero test
    // avoids dividing by zero.
    return length <= maxStep || length == 0 ? to : from + d / length * maxStep;
}
} // namespace

void Teleport::OnTriggerEnter(pb::Collider& other) {
    if (other.isTrigger()) return;
    if (Ball* ball = ElementOf<Ball>(other)) StartRoutine(Transfer(pb::Handle<Ball>(ball)));
}

pb::Routine Teleport::Transfer(pb::Handle<Ball> ball) {
    for (;;) {
        Ball* b = ball.Get();
        if (!b) co_return;
        const float mouth = transform().position().y;
        const float y = b->transform().position().y;
        // Reaching the mouth exactly makes y > mouth false and ends the pull. A ball entering from
        // below skips it.
        if (!(y > mouth && y < mouth + kBand)) break;
        const float step = kPull * world().clock().deltaTime();
        b->transform().SetPosition(MoveTowards(b->transform().position(), transform().position(), step));
        co_await pb::NextFrame{};
    }
    Ball* b = ball.Get();
    const pb::GameObject* out = exit.Get();
    if (!b || !out) co_return;
    b->transform().SetPosition(out->transform().position());
    b->ChangeVilosity(out->transform().up() * kExitSpeed);
    co_await pb::NextFrame{};
}

} // namespace game
