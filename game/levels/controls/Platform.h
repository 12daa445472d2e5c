#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

namespace pb {
class FixedJoint;
class GameObject;
} // namespace pb

namespace game {

/// One of the two handles a platform's plank hangs on. A tap pulls it away: its joint goes,
/// so that end of the plank drops, and the handle slides out to `Out` and hides.
class PlatformHandle : public GameElement, public IInteractableElement {
public:
    static constexpr float kPullSeconds = 0.5f;

    /// The joint that holds the plank's end at this handle.
    pb::Handle<pb::FixedJoint> Fixed;
    /// Told with this handle when it is pulled.
    pb::Event<PlatformHandle&> OnRelease;
    /// Told once the handle has let its end go.
    pb::Event<> OnPinOpen;
    /// The handle's local position once pulled away.
    glm::vec3 Out{0.0f, 0.0f, -1.0f};
    glm::vec3 startPoint{0.0f};

    void Init() override;
    bool Interactable() const override { return interactable; }
    /// A handle once pulled stays locked: its joint is gone and there is nothing left to pull.
    void SetInteractable(bool v) override { interactable = v && !released_; }

    void OnPointerDown(const pb::PointerEvent& e) override;
    void OnPointerUp(const pb::PointerEvent& e) override;
    void Tap();
    /// The handle's end of the plank is still held.
    bool Holding() const;
    bool Released() const { return released_; }

private:
    bool interactable = false;
    bool released_ = false;
};

/// A plank held level by two handles. Pulling one drops that end (the plank swings down on
/// the other and the balls roll off); the other handle stays locked for the rest of the level
/// unless the scene frees the platform again.
class Platform : public GameElement, public IInteractableElement {
public:
    pb::Handle<PlatformHandle> Left;
    pb::Handle<PlatformHandle> Right;

    void Init() override;
    bool Interactable() const override { return interactable; }
    /// Frees or locks both handles and listens to them while free.
    void SetInteractable(bool v) override;
    void OnReleaseHandle(PlatformHandle& handle);

private:
    bool interactable = false;
    pb::ListenerId leftListener_ = 0;
    pb::ListenerId rightListener_ = 0;
};

/// A plank that is only seen: after every physics step it takes the pose of the plank it copies.
class PlatformPlank : public GameElement {
public:
    pb::Handle<pb::GameObject> parentPlank;

    void OnEnable() override;
    void OnDisable() override;
    void Follow();

private:
    pb::ListenerId stepListener_ = 0;
};

} // namespace game
