#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <vector>

namespace pb {
class GameObject;
}

namespace game {

class HintArrow;

/// One move as a hint shows it, in world coordinates: the finger goes down at `from` and, for a
/// pull or a slide, drags to `to` and rests there `hold` seconds.
struct HintMove {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    bool drag = false;
    float hold = 0;
};

/// The hint button's hand at the control to touch (the tutorial hand, which this moves and
/// presses itself), an arrow along a pull or a slide, and a ring that closes on the hand while
/// the move must wait. Moves shown together have their arrows laid at once and the hand shows
/// them one after the other, again and again.
class HintHand : public pb::Component {
public:
    pb::Handle<pb::GameObject> hand;
    /// The tutorial hand's finger and its ripple, which a tap moves.
    pb::Handle<pb::GameObject> finger;
    pb::Handle<pb::GameObject> ripple;
    /// An arrow for each move shown together (two fingers), all laid at once.
    std::vector<pb::Handle<HintArrow>> arrows;
    pb::Handle<pb::GameObject> ring;
    /// Scale of the hand.
    float handSize = 1.25f;

    /// Nearer the viewer than the board, so nothing of it hides the hand.
    static constexpr float kDepth = -0.35f;
    /// Seconds of one showing of a tap, and of a drag's travel.
    static constexpr float kTapSeconds = 1.2f;
    static constexpr float kTravelSeconds = 0.7f;

    /// What to show; `waitLeft` of `waitTotal` seconds until the moves are due (0: now).
    void Show(std::vector<HintMove> moves, float waitLeft, float waitTotal);
    /// Where the hand points now (world), for tests and the hint check.
    glm::vec3 HandPoint() const;
    /// The move the hand shows at the moment (an index into the moves).
    size_t Current() const { return current_; }

    void Start() override;
    void Update() override;

private:
    float CycleSeconds(const HintMove& m) const;
    void Pose(const HintMove& m, float t, bool waiting);

    std::vector<HintMove> moves_;
    size_t current_ = 0;
    float t_ = 0;
    float waitLeft_ = 0, waitTotal_ = 0;
};

} // namespace game
