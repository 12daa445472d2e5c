#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"
#include "game/levels/controls/ControlTurn.h"

namespace game {

/// The lever of a switch: the part the player taps, which is also the part that swings (it
/// carries the flap). A tap is the release of a press on its own touch volume.
class SwitchHandle : public GameElement {
public:
    bool Interactable = false;
    /// Told of a tap while the handle is free.
    pb::Event<> OnClick;
    /// Where the press went down (world point); kept for tools, nothing reads it.
    glm::vec3 startPoint{0.0f};

    void OnPointerDown(const pb::PointerEvent& e) override;
    void OnPointerUp(const pb::PointerEvent& e) override;
    /// The release of a press: what a tap does.
    void Tap();
};

/// A lever switch swinging a flap between closed (0°) and open (`rotatingAngle` about its z).
/// A tap swings it over in 0.5 s with a bounce; it takes no tap while it swings.
class Switch : public GameElement, public IInteractableElement {
public:
    static constexpr float kSwingSeconds = 0.5f;

    bool Open = false;
    pb::Handle<SwitchHandle> Handle;
    float rotatingAngle = 40;
    /// Told at the end of every swing.
    pb::Event<> OnPinOpen;

    void Init() override;
    bool Interactable() const override { return interactable; }
    /// Also frees or locks the handle.
    void SetInteractable(bool v) override;
    void ActivateSwitch();
    bool Swinging() const { return turn_.running(); }

    void FixedUpdate() override;

private:
    glm::quat Position(bool open) const;

    bool interactable = false;
    ControlTurn turn_;
    pb::ListenerId clickListener_ = 0;
};

} // namespace game
