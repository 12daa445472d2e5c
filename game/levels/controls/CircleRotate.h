#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"
#include "game/levels/controls/ControlTurn.h"

namespace pb {
class Rigidbody;
}

namespace game {

/// A disc that turns by half a turn on every tap, in 0.65 s, and back the way it came on the
/// next; it rests at 0° or 180° and takes no tap while it turns. The arrow drawn on it shows
/// the way of the next turn.
class CircleRotate : public GameElement, public IInteractableElement {
public:
    static constexpr float kTurnSeconds = 0.65f;

    /// False: at 0°; true: at 180°.
    bool Direction = false;
    /// The turn from 0° to 180° goes clockwise as seen by the camera (looking along +z) instead
    /// of anticlockwise; the turn back always reverses it.
    bool Clockwise = false;
    /// The disc; a kinematic body turned in fixed steps.
    pb::Handle<GameElement> Body;
    pb::Handle<pb::Rigidbody> bodyRb;
    /// The arrow's head on the disc, placed as it reads for the turn from 0° to 180°; the disc
    /// mirrors it across its own vertical for the turn back. May be absent.
    pb::Handle<pb::GameObject> Arrow;
    glm::vec3 startPoint{0.0f};
    /// Told at the end of every half turn.
    pb::Event<> OnPinOpen;

    void Init() override;
    bool Interactable() const override { return interactable; }
    void SetInteractable(bool v) override { interactable = v; }

    void OnPointerDown(const pb::PointerEvent& e) override;
    void OnPointerUp(const pb::PointerEvent& e) override;
    void Tap();
    bool Turning() const { return turn_.running(); }

    void FixedUpdate() override;

private:
    static glm::quat Rest(bool direction);
    /// Degrees of the next turn about z: its sign is the way round.
    float NextSweep() const;
    void ShowWay();

    bool interactable = false;
    bool arrowRead_ = false;
    glm::vec3 arrowPosition_{0.0f};
    glm::quat arrowRotation_{1, 0, 0, 0};
    ControlTurn turn_;
};

} // namespace game
