#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pb {
class GameObject;
}

namespace game {

/// How a control answers a touch it refuses (locked before play or by a hint, or still
/// moving): it shakes a little along its own x (a pin along its pull) and ticks, so a touch is
/// never met with silence. The shake is small enough not to upset balls resting on it.
class ControlShake : public pb::Component {
public:
    static constexpr float kSeconds = 0.24f;
    static constexpr float kAmplitude = 0.06f;
    static constexpr int kWobbles = 3;

    /// Shakes `control`, plays the refusal tick and a light buzz.
    static void Refuse(pb::GameObject& control);

    /// The shake is under way.
    bool shaking() const { return shaking_; }
    /// How many touches it refused since it was made.
    int refusals() const { return refusals_; }

    void OnDisable() override;

private:
    void Begin();
    pb::Routine Shake();

    bool shaking_ = false;
    int refusals_ = 0;
    glm::vec3 rest_{0.0f};
};

} // namespace game
