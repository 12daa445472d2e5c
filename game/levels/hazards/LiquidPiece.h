#pragma once
#include "game/core/GameElement.h"

namespace game {

/// One small piece of a liquid (water or lava). A piece of the same kind that runs into this
/// one's trigger volume is held back a little towards where it met it, so the pieces of one
/// liquid keep together as they flow.
class LiquidPiece : public GameElement {
public:
    static constexpr float kCohesionTime = 0.25f;
    /// Share of the way to the meeting point made every frame.
    static constexpr float kCohesionPull = 0.01f;

    /// Starts the cohesion routine of this piece towards the world point `end`.
    void WaterMagnet(glm::vec3 end);

    void OnTriggerEnter(pb::Collider& other) override;

protected:
    /// The piece of this one's own kind that `other` belongs to, or null.
    virtual LiquidPiece* SameKind(const pb::Collider& other) const = 0;

private:
    pb::Routine Cohesion(glm::vec3 end);
};

} // namespace game
