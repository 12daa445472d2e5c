#pragma once
#include "game/levels/hazards/LiquidPiece.h"

namespace game {

/// A piece of water. It does nothing to balls; lava that touches it is put out, and both go.
class Water : public LiquidPiece {
public:
    void Init() override;
    /// Takes this piece out of the level (lava calls it when the two meet).
    void Remove();

protected:
    LiquidPiece* SameKind(const pb::Collider& other) const override;
};

} // namespace game
