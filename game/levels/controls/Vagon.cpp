#include "game/levels/controls/Vagon.h"

#include "engine/core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/levels/controls/Pin.h"

namespace game {

void Vagon::Init() {
    GameElement::Init();
    // A tap anywhere on the bucket is a tap on its floor: one touch volume over the whole body,
    // in front of the balls it carries (finger::ControlOf turns it into the floor).
    if (!gameObject().GetComponent<pb::BoxCollider>()) {
        auto* body = gameObject().AddComponent<pb::BoxCollider>(kBodySize);
        body->SetCenter(kBodyCentre);
        body->SetTrigger(true);
    }
    if (game::Pin* p = Pin.Get()) p->Init();
    interactable = false;
    startPosition = transform().position();
}

void Vagon::SetInteractable(bool v) {
    interactable = v;
    if (!v) return;
    if (game::Pin* p = Pin.Get()) p->SetInteractable(true);
    // Unlocking a cart that is still on its way keeps the one shuttle going.
    if (shuttle_ && world().routines().IsRunning(shuttle_)) return;
    shuttle_ = StartRoutine(Shuttle());
}

pb::Routine Vagon::Shuttle() {
    int flag = 0;
    while (interactable) {
        // With flag 0 the leg runs from the start to start + Distance; with flag 1 it runs back.
        const glm::vec3 from = startPosition + glm::vec3(Distance * float(flag), 0, 0);
        const glm::vec3 to = startPosition + glm::vec3(Distance * float(1 - flag), 0, 0);
        float t = 0;
        while (t < 1) {
            // Speed counts legs per second, not units: at 0.5 a leg takes 2 s whatever Distance
            // is.
            t += world().clock().deltaTime() * Speed;
            // The clamp makes the last frame of a leg land exactly on its end.
            transform().SetPosition(from + (to - from) * pb::Clamp01(t));
            co_await pb::NextFrame{};
        }
        flag = 1 - flag;
    }
}

} // namespace game
