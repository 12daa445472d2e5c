/*
 * Destroys the touching ball with Spike as the recorded source; contacts with anything else are
 * ignored.
 */
#include "game/levels/hazards/Spike.h"

#include "game/levels/Ball.h"
#include "game/levels/hazards/ElementOf.h"

namespace game {

void Spike::OnContactBegin(const pb::ContactInfo& contact) {
    if (!contact.other) return;
    if (Ball* ball = ElementOf<Ball>(*contact.other)) ball->DestroyBall(DestroySource::Spike);
}

} // namespace game
