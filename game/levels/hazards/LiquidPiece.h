#pragma once
#include "game/core/GameElement.h"

namespace game {

/// One small piece of a liquid (water or lava). A piece of the same kind that runs into this
/// one is held back a little towards where it met it, so the pieces of one liquid keep together
/// as they flow. The meeting is the two bodies' contact: a trigger volume round every piece
/// cost three times the frame with a few hundred pieces (a pair and an event for every
/// neighbour, every physics step) for the same meetings.
class LiquidPiece : public GameElement {
public:
    static constexpr float kCohesionTime = 0.25f;
    /// Share of the way to the meeting point made every frame.
    static constexpr float kCohesionPull = 0.01f;

    /// Starts the cohesion routine of this piece towards the world point `end`.
    void WaterMagnet(glm::vec3 end);

    void OnContactBegin(const pb::ContactInfo& contact) override;

protected:
    /// The piece of this one's own kind that `other` belongs to, or null.
    virtual LiquidPiece* SameKind(const pb::Collider& other) const = 0;

private:
    pb::Routine Cohesion(glm::vec3 end);
};

} // namespace game
