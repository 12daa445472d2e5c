/*
 * Plays its sound and resizes on each entry of a solid ball collider, even for a ball already at
 * the smallest size.
 */
#include "game/levels/hazards/Funnel.h"

#include "game/levels/Ball.h"
#include "game/levels/LevelServices.h"
#include "game/levels/hazards/ElementOf.h"

namespace game {

void Funnel::OnTriggerEnter(pb::Collider& other) {
    if (other.isTrigger()) return;
    Ball* ball = ElementOf<Ball>(other);
    if (!ball) return;
    levels::PlaySound(SoundCollection::izmelchitel);
    ball->ReSize(BallSize::ExtraSmall);
}

} // namespace game
