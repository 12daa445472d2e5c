#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pb {
struct Ray;
}

namespace game {

/// The primary pointer as one frame saw it.
struct PointerSample {
    bool down = false;        ///< held now
    bool pressed = false;     ///< went down this frame
    bool released = false;    ///< went up this frame
    glm::vec2 position{0.0f}; ///< screen pixels
};

/// Screen-wide gestures of the primary pointer: touch, tap, hold, swipe, idle, tutorial prompt.
class InputController : public pb::Component {
  public:
    float UserDelay = 0;
    float swipeMinDistance = 100;
    pb::Event<> OnTap, OnTouch, OnHoldEnd, OnHoldStart, OnHold, OnSwipe, OnTutorial;
    pb::Event<bool> OnUserDelay;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool v) { interactable = v; }
    void Init();
    /// The ray from the main camera through the pointer; a default ray without either.
    pb::Ray GetCameraRay() const;

    void Update() override;
    /// One frame of gesture logic; Update feeds it from the input system.
    void Tick(float dt, const PointerSample& p);

    bool hold = false;
    float holdTime = 0;
    float userDelay = 0;
    glm::vec3 holdStartPosition{0.0f};
    float timeTutorial = 1.5f;

  private:
    bool interactable = false;
};

} // namespace game
