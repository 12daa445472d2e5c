#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <string>

namespace pb {
class TextMesh;
}

namespace game {

/// A short line that says what a hazard or gadget does the first time a level brings it
/// ("Spikes pop balls"), written on the board where the object stands. It shows from the
/// moment the level is shown, while the player looks the board over, until `seconds` after
/// play started, then fades away.
class LevelCaption : public pb::Component {
public:
    static constexpr float kFadeSeconds = 0.5f;

    std::string text;
    /// How long it stays once play has started.
    float seconds = 3;
    /// Letter size in world units.
    float size = 0.42f;
    /// Wraps lines longer than this (world units).
    float width = 5.0f;

    void Start() override;
    void Update() override;

    /// The caption is on the board.
    bool Showing() const;

private:
    pb::Handle<pb::TextMesh> label_;
    double playFrom_ = -1;
};

} // namespace game
