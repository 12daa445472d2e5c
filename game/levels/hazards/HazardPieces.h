#pragma once

namespace pb {
class Collider;
}

namespace game {

/// Whether `collider` belongs to a water or lava piece or a bomb: loose hazard bodies that
/// fall like balls but are never the level's balls.
bool IsHazardPiece(const pb::Collider& collider);

/// Takes the hazard piece of `collider` out of the level (a liquid piece goes, a bomb is
/// hidden without its blast); nothing for anything else.
void DropHazardPiece(const pb::Collider& collider);

} // namespace game
