/*
 * Pushes a ball equally hard wherever it is in the volume, so lift grows with time inside, not
 * with depth.
 */
#include "game/levels/hazards/ArchimedForce.h"

#include "game/levels/Ball.h"
#include "game/levels/hazards/ElementOf.h"

namespace game {

void ArchimedForce::OnTriggerStay(pb::Collider& other) {
    if (other.isTrigger()) return;
    if (Ball* ball = ElementOf<Ball>(other)) ball->AddForce(Force);
}

} // namespace game
