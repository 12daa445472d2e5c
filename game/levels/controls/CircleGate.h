#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"
#include "game/levels/controls/ControlTurn.h"

namespace pb {
class GameObject;
}

namespace game {

/// A round gate of four wings. A tap above its centre opens or closes the upper pair, a tap
/// at or below the centre the lower pair; each wing swings 50° in 0.5 s, and the gate takes
/// no tap until the swing has ended.
class CircleGate : public GameElement, public IInteractableElement {
public:
    static constexpr float kOpenAngle = 50;
    static constexpr float kSwingSeconds = 0.5f;

    pb::Handle<pb::GameObject> gateUpLeft;
    pb::Handle<pb::GameObject> gateUpRight;
    pb::Handle<pb::GameObject> gateDownLeft;
    pb::Handle<pb::GameObject> gateDownRight;
    glm::vec3 startPoint{0.0f};
    bool gateDownOpen = false;
    bool gateUpOpen = false;
    /// How far each wing swings open (degrees); a gate whose open lower wings would leave a gap
    /// balls can arch over opens wider.
    float openAngle = kOpenAngle;

    void Init() override;
    bool Interactable() const override { return interactable; }
    void SetInteractable(bool v) override { interactable = v; }

    void OnPointerDown(const pb::PointerEvent& e) override;
    void OnPointerUp(const pb::PointerEvent& e) override;
    /// A tap whose release is at world height `worldY`.
    void Tap(float worldY);
    bool Swinging() const { return left_.running() || right_.running(); }

    void FixedUpdate() override;

private:
    void SetPair(bool up, bool open, bool animate);

    bool interactable = false;
    ControlTurn left_;
    ControlTurn right_;
};

} // namespace game
