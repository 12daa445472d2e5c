#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

#include <vector>

namespace pb {
class Camera;
class GameObject;
} // namespace pb

namespace game {

enum class TargetsMode : int { Bound = 0, MassCenter = 1 };

/// The level camera's follower: once switched on it follows its targets vertically (x and z
/// stay where they were) and eases its field of view towards a zoom set by their spread.
class multiTargetCamera : public GameElement {
public:
    std::vector<pb::Handle<pb::GameObject>> targets;
    /// Only y is used: added to the followed centre.
    glm::vec3 offset{0.0f};
    glm::vec3 positionlock{0.0f};
    float smoothTime = 0.5f;
    /// Field of view for a wide spread of targets.
    float minZoom = 40;
    /// Field of view for targets close together.
    float maxZoom = 10;
    /// Spread (world units) at which minZoom is reached.
    float zoomLimiter = 50;
    /// Only y is used: the follow's lower and upper bounds.
    glm::vec3 minPos{0.0f};
    glm::vec3 maxPos{0.0f};
    glm::vec3 velocity{0.0f};
    pb::Handle<pb::Camera> cam;
    glm::vec3 startPosition{0.0f};

    void Init() override;
    bool Interactable() const { return interactable; }
    /// Also records the camera's position, whose x and z then stay fixed.
    void SetInteractable(bool v);
    void SetExtent(glm::vec3 minView, glm::vec3 maxView);

    void AddTarget(pb::GameObject& node);
    void RemoveTarget(const pb::GameObject& node);

    /// Field of view the camera eases towards for the current targets.
    float ZoomGoal() const;

    void LateUpdate() override;

private:
    /// Bounds of the live targets; false when there are none.
    bool TargetBounds(glm::vec3& min, glm::vec3& max) const;

    bool interactable = false;
};

/// One critically damped smoothing step from `current` towards `target` (no overshoot),
/// carrying the rate of change in `velocity`.
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float dt);

} // namespace game
