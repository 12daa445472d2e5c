#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pb {
class GameObject;
}

namespace game {

/// Shows where a tap sends a swinging part (a switch's flap, a round gate's wing): a faint
/// copy of the part where it will go, a dotted arc from here to there and an arrowhead at its
/// end. It follows the part: after a swing it shows the way back; while the part moves it hides.
/// The part (`pivot`) is a child of this object turning about its z.
class SwingGhost : public pb::Component {
public:
    pb::Handle<pb::GameObject> pivot;
    /// Where the part's tip is along the pivot's x (negative: towards -x).
    float reach = 1.6f;
    /// The swing from the rest position, degrees (positive: anticlockwise); 0 takes a Switch's
    /// `rotatingAngle` on this object; on a round gate only its sign counts (the gate's
    /// `openAngle` is the size).
    float angle = 0;
    /// The part's thickness, for its copy.
    float width = 0.2f;
    glm::vec4 color{1, 1, 1, 0.45f};
    /// The dotted arc and its arrowhead: darker than the copy, so they show on every board.
    glm::vec4 arcColor{0.29f, 0.35f, 0.48f, 0.75f};

    void Start() override;
    void LateUpdate() override;

    /// The angle (degrees) a pure turn about z stands at.
    static float AngleOf(const glm::quat& q);

private:
    void Place(float from, float to);
    pb::Handle<pb::GameObject> ghost_, arc_, head_;
    float shownTarget_ = 1e9f;
};

/// Bobs this object along its local `axis` and back, forever: a small sign of motion on a part
/// at rest (a bumper's arrows, the surface of water).
class IdleBob : public pb::Component {
public:
    glm::vec3 axis{0, 1, 0};
    float amplitude = 0.08f;
    float period = 1.2f;
    /// Instead of swinging to and fro, it runs one way, from `amplitude` behind home to
    /// `amplitude` ahead, and starts again: a row of signs spaced 2 × `amplitude` apart then
    /// flows on for ever (a draught, a kick).
    bool sweep = false;

    void Start() override;
    void LateUpdate() override;

private:
    glm::vec3 home_{0};
};

} // namespace game
