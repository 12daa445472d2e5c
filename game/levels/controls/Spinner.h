#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

namespace game {

/// A wheel that starts turning about its own z at `speed` degrees a second when play starts
/// and never stops. It is turned in fixed steps (a kinematic body), so it turns at its speed
/// whatever the frame rate and carries the balls it meets.
class Spinner : public GameElement, public IInteractableElement {
public:
    pb::Handle<GameElement> Body;
    /// Degrees a second about the wheel's own z; positive turns anticlockwise as the camera sees it.
    float speed = 90;

    void Init() override;
    bool Interactable() const override { return interactable; }
    /// True sets the wheel turning. Locking does not stop it, and every unlock adds one more
    /// `speed` to the rate (unlocked twice, it turns twice as fast).
    void SetInteractable(bool v) override;
    bool Spinning() const { return spins_ > 0; }
    /// How many times `speed` the wheel turns at.
    int Spins() const { return spins_; }

    void FixedUpdate() override;
    /// Switched off, the wheel stops for good: switched on again it waits for the next unlock.
    void OnDisable() override;

private:
    bool interactable = false;
    int spins_ = 0;
};

} // namespace game
