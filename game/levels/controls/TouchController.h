#pragma once
#include "engine/core/Handle.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"

#include <array>
#include <optional>

namespace pb {
class Camera;
struct Touch;
} // namespace pb

namespace game {

class Pin;

/// Serves the level's pins: each of the two touches that presses a pin pulls it until it is
/// released, so two fingers can pull two pins at once. A touch whose press went to the UI (a
/// dialog, a screen, an advertisement over the level) belongs to the UI for its whole life and
/// never reaches a pin, wherever it moves.
class TouchController : public pb::Component {
public:
    std::array<pb::Handle<Pin>, 2> pins;
    std::optional<pb::RaycastHit> hit;
    pb::Handle<pb::Camera> cam;

    void Update() override;
    /// One touch of this frame that the level may take; `finger` is its id (0 or 1), so each
    /// finger keeps its own pin when the other one lifts.
    void HandleTouch(int finger, const pb::Touch& touch);
};

} // namespace game
