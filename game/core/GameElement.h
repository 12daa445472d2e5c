#pragma once
#include "engine/scene/Component.h"
#include "game/core/EaseHelper.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace game {

using Callback = std::function<void()>;

/// Base of every level and garden object: explicit Init by its owner, visibility and timed
/// moves with easing. Moves belong to the element and end silently when it is switched off.
class GameElement : public pb::Component {
  public:
    virtual std::string ToString() const;
    virtual void Init() {}
    virtual void DestroyElement();

    bool Visible() const;
    void SetVisible(bool v);

    void SetToParent(pb::Transform& parent);
    pb::RoutineId Move(glm::vec3 start, glm::vec3 end, float time, EaseType ease, Callback callback = {});
    /// Turns the world rotation to the absolute Euler angles `angle` (degrees).
    pb::RoutineId Rotate(glm::vec3 angle, float time, EaseType ease, Callback callback = {});
    pb::RoutineId RotateElementLocal(glm::vec3 angle, float time, EaseType ease, Callback callback = {});

  private:
    pb::Routine MoveRoutine(glm::vec3 start, glm::vec3 end, float time, EaseType ease, Callback callback);
    pb::Routine RotateRoutine(glm::vec3 angle, float time, EaseType ease, Callback callback, bool local);
};

/// The switch of every control the player may operate.
class IInteractableElement {
  public:
    virtual ~IInteractableElement() = default;
    virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool v) = 0;
};

class InteractableElement : public GameElement, public IInteractableElement {
  public:
    bool Interactable() const override { return interactable; }
    void SetInteractable(bool v) override { interactable = v; }
    bool interactable = false;
};

/// Destroys its object `sec` seconds (scaled) after every activation.
class AutoDestroy : public pb::Component {
  public:
    float sec = 1.0f;
    void OnEnable() override;
};

} // namespace game
