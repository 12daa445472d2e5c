/*
 * Removes a water piece when lava meets it, and limits the inherited cohesion to other water.
 */
#include "game/levels/hazards/Water.h"

#include "game/levels/BallGameScene.h"
#include "game/levels/LevelServices.h"
#include "game/levels/hazards/ElementOf.h"

namespace game {

void Water::Init() { GameElement::Init(); }

void Water::Remove() {
    // Repeated calls for the same piece do nothing.
    if (!IsAlive()) return;
    GameElement::DestroyElement();
    if (BallGameScene* scene = levels::CurrentScene()) scene->ForgetGoneLiquids();
}

LiquidPiece* Water::SameKind(const pb::Collider& other) const { return ElementOf<Water>(other); }

} // namespace game
