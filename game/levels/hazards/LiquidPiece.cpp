#include "game/levels/hazards/LiquidPiece.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace game {

void LiquidPiece::OnContactBegin(const pb::ContactInfo& contact) {
    // Both pieces hear of the contact, so each holds the other back once.
    if (!contact.other) return;
    LiquidPiece* entering = SameKind(*contact.other);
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
