#pragma once
#include "engine/core/Handle.h"
#include "game/flow/ButtonUIForm.h"

#include <vector>

namespace pb {
class GameObject;
}

namespace game {

class AnimatedStarsUIControl;
class ConfettiEffect;

/// The win screen: celebrates, reveals the level's stars after a short pause, and ends the
/// level onward, home or into a replay.
class WinForm : public ButtonUIForm {
public:
    pb::Handle<AnimatedStarsUIControl> Stars;
    pb::Handle<pb::GameObject> StarsBack;
    std::vector<pb::Handle<ConfettiEffect>> Effects;

    static constexpr float kStarsBackDelay = 1.2f;
    static constexpr float kStarsDelay = 0.5f;

    void ShowInternal() override;
    void HideInternal() override;

    void Continue();
    void Home();
    /// Undoes the win's level advance and pack count, then plays the same level again.
    void Restart();

private:
    pb::Routine ShowStars();
};

} // namespace game
