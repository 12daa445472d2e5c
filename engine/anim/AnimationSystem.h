#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/WorldSystem.h"

#include <vector>

namespace pb {

class AnimationSystem;

/// Base of the components the AnimationSystem drives (Animator, ClipPlayer).
class AnimatedComponent : public Component {
  public:
    ~AnimatedComponent() override;

    /// Advance on unscaled time: UI that must keep animating while the game is paused.
    bool unscaledTime = false;

    /// Advances by `dt` seconds and applies the pose; the AnimationSystem calls it once a frame.
    virtual void Evaluate(float dt) = 0;

  protected:
    /// Called from OnEnable / OnDisable of the derived component.
    void JoinSystem();
    void LeaveSystem();

  private:
    friend class AnimationSystem;
    AnimationSystem* system_ = nullptr;
    int systemIndex_ = -1;
};

/// Drives every active Animator and ClipPlayer once per frame, in OnLateFrame (after Update,
/// routines and LateUpdate), with the scaled frame time or, per component, the unscaled one.
/// Components enabled during the walk take part from the next frame.
class AnimationSystem : public WorldSystem {
  public:
    /// Also picks up the components enabled before the system was added.
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    void OnLateFrame(float dt) override;

  private:
    friend class AnimatedComponent;
    void Add(AnimatedComponent& c);
    void Remove(AnimatedComponent& c);
    void Compact();

    std::vector<AnimatedComponent*> list_;
    bool holes_ = false;
    int walking_ = 0;
};

} // namespace pb
