#include "game/levels/hazards/LiquidPiece.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace game {

void LiquidPiece::OnTriggerEnter(pb::Collider& other) {
    // The trigger event reaches both pieces; only the solid body that entered counts, and a
    // piece's own body inside its own volume is not a meeting.
    if (other.isTrigger()) return;
    LiquidPiece* entering = SameKind(other);
    if (!entering || entering == this) return;
    entering->WaterMagnet(entering->transform().position());
}

void LiquidPiece::WaterMagnet(glm::vec3 end) { StartRoutine(Cohesion(end)); }

pb::Routine LiquidPiece::Cohesion(glm::vec3 end) {
    // t runs at twice the frame time up to half, so the hold lasts a quarter of a second.
    for (float t = 0; t < kCohesionTime * 2; t += 2 * world().clock().deltaTime()) {
        const glm::vec3 p = transform().position();
        transform().SetPosition(p + (end - p) * kCohesionPull);
        co_await pb::NextFrame{};
        if (!IsAlive()) co_return;
    }
}

} // namespace game
