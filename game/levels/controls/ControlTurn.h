#pragma once
#include "engine/core/Handle.h"
#include "game/core/EaseHelper.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pb {
class GameObject;
}

namespace game {

/// The eased turn of one part of a control, from its local rotation at the start to a target.
/// It advances in fixed steps, so a part that is a kinematic body turns the same whatever the
/// frame rate, and the physics sees a smooth motion that pushes balls instead of jumping
/// through them.
class ControlTurn {
public:
    /// Turns `part` to the local rotation `target` the short way (a blend of the two rotations).
    void Start(pb::GameObject& part, glm::quat target, float seconds, EaseType ease);
    /// Turns `part` by `degrees` about its local `axis`, the way the sign says, and lands on
    /// `target` exactly (which must be that turn's end).
    void StartSweep(pb::GameObject& part, glm::vec3 axis, float degrees, glm::quat target, float seconds, EaseType ease);
    /// One fixed step of `dt` seconds; true on the step the turn ends (the target then set exactly).
    bool Step(float dt);
    /// Stops where the part is now.
    void Cancel() { running_ = false; }

    bool running() const { return running_; }
    /// The eased progress of the last step, 0 at the start and 1 at the end.
    float value() const { return value_; }

private:
    glm::quat At(float v) const;

    pb::Handle<pb::GameObject> part_;
    glm::quat from_{1, 0, 0, 0};
    glm::quat to_{1, 0, 0, 0};
    glm::vec3 axis_{0, 0, 1};
    float sweep_ = 0;
    bool sweeping_ = false;
    float seconds_ = 0;
    float t_ = 0;
    float value_ = 0;
    EaseType ease_ = EaseType::easeNone;
    bool running_ = false;
};

} // namespace game
