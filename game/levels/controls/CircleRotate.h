#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"
#include "game/levels/controls/ControlTurn.h"

namespace pb {
class Rigidbody;
}

namespace game {

/// A disc that turns by half a turn on every tap, in 0.65 s, always the same way round (the
/// arrow drawn on it shows which); it rests at 0° or 180° and takes no tap while it turns.
class CircleRotate : public GameElement, public IInteractableElement {
public:
    static constexpr float kTurnSeconds = 0.65f;

    /// False: at 0°; true: at 180°.
    bool Direction = false;
    /// Turns clockwise as seen by the camera (looking along +z) instead of anticlockwise.
    bool Clockwise = false;
    /// The disc; a kinematic body turned in fixed steps.
    pb::Handle<GameElement> Body;
    pb::Handle<pb::Rigidbody> bodyRb;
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

    bool interactable = false;
    ControlTurn turn_;
};

} // namespace game
