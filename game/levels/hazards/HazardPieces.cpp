/*
 * Recognises loose hazard bodies by collider and removes them, looking on the collider's object
 * first and then on its body's.
 */
#include "game/levels/hazards/HazardPieces.h"

#include "game/levels/hazards/Bomb.h"
#include "game/levels/hazards/ElementOf.h"
#include "game/levels/hazards/Lava.h"
#include "game/levels/hazards/Water.h"

namespace game {

bool IsHazardPiece(const pb::Collider& collider) {
    return ElementOf<LiquidPiece>(collider) || ElementOf<Bomb>(collider);
}

void DropHazardPiece(const pb::Collider& collider) {
    // Each kind leaves its own way: the liquids also make the scene forget them, while a bomb is
    // only hidden.
    if (Water* water = ElementOf<Water>(collider)) water->Remove();
    else if (Lava* lava = ElementOf<Lava>(collider)) lava->DestroyElement();
    else if (Bomb* bomb = ElementOf<Bomb>(collider)) bomb->SetVisible(false);
}

} // namespace game
