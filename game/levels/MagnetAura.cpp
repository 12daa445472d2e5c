/*
 * Passes trigger contacts to BallTriggerStay's listeners, dropping colliders for which BallOf
 * finds no ball.
 */
#include "game/levels/MagnetAura.h"

#include "game/levels/Ball.h"

namespace game {

void MagnetAura::OnTriggerStay(pb::Collider& other) {
    if (Ball* ball = BallOf(other)) BallTriggerStay.Notify(*ball);
}

} // namespace game
