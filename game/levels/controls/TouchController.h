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

/// Serves the level's pins: each of the first two touches that presses a pin pulls it until
/// it is released, so two fingers can pull two pins at once.
class TouchController : public pb::Component {
public:
    std::array<pb::Handle<Pin>, 2> pins;
    std::optional<pb::RaycastHit> hit;
    pb::Handle<pb::Camera> cam;

    void Update() override;
    /// One touch of this frame; index is the touch's place among this frame's touches.
    void HandleTouch(int index, const pb::Touch& touch);
};

} // namespace game
