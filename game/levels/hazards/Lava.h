#pragma once
#include "game/levels/hazards/LiquidPiece.h"

namespace game {

/// A piece of lava: a ball that touches it burns up; water that touches it puts it out, and
/// both pieces vanish in one puff of smoke.
class Lava : public LiquidPiece {
public:
    void Init() override;
    void DestroyElement() override;

    void OnContactBegin(const pb::ContactInfo& contact) override;

protected:
    LiquidPiece* SameKind(const pb::Collider& other) const override;
};

} // namespace game
