#include "game/levels/hazards/Podsos.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/Ball.h"
#include "game/levels/hazards/ElementOf.h"

#include <algorithm>

namespace game {

void Podsos::OnTriggerEnter(pb::Collider& other) {
    if (other.isTrigger()) return;
    Ball* ball = ElementOf<Ball>(other);
    if (!ball) return;
    const pb::Handle<Ball> h(ball);
    if (std::find(inside_.begin(), inside_.end(), h) != inside_.end()) return;
    inside_.push_back(h);
    StartRoutine(Suck(h));
}

void Podsos::OnTriggerExit(pb::Collider& other) {
    if (Ball* ball = ElementOf<Ball>(other)) std::erase(inside_, pb::Handle<Ball>(ball));
}

pb::Routine Podsos::Suck(pb::Handle<Ball> ball) {
    // The pull ends when the ball is gone, has left the volume or has reached the pipe's end,
    // so a ball that got away is not tugged at for the rest of the level.
    for (;;) {
        std::erase_if(inside_, [](const pb::Handle<Ball>& b) { return !b; });
        Ball* b = ball.Get();
        const pb::GameObject* end = finishPodsos.Get();
        if (!b || !end || std::find(inside_.begin(), inside_.end(), ball) == inside_.end()) co_return;
        pb::Transform& t = b->transform();
        const glm::vec3 target = t.parent() ? t.parent()->InverseTransformPoint(end->transform().position())
                                            : end->transform().position();
        const glm::vec3 d = target - t.localPosition();
        const float length = glm::length(d);
        const float step = kPull * world().clock().deltaTime();
        if (length <= step) {
            t.SetLocalPosition(target);
            std::erase(inside_, ball);
            co_return;
        }
        t.SetLocalPosition(t.localPosition() + d / length * step);
        co_await pb::NextFrame{};
    }
}

} // namespace game
