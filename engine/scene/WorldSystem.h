#pragma once

namespace pb {

class World;

/// A module that takes part in the frame (physics, input, animation, audio, rendering).
/// Hooks run in the order systems were added.
class WorldSystem {
public:
    explicit WorldSystem(World& world) : world_(world) {}
    virtual ~WorldSystem() = default;
    WorldSystem(const WorldSystem&) = delete;
    WorldSystem& operator=(const WorldSystem&) = delete;

    /// 1. Pump platform input.
    virtual void OnInput() {}
    /// 2. Once per fixed step, after every component's FixedUpdate.
    virtual void OnFixedStep(float /*dt*/) {}
    /// 3. Pointer routing (after the fixed steps, before Update).
    virtual void OnPointer() {}
    /// 5. After Update, routines and LateUpdate: animation, particles, audio.
    virtual void OnLateFrame(float /*dt*/) {}
    /// 5. Drawing; skipped headless.
    virtual void OnRender() {}
    /// 6. End of frame, after the destroy queue.
    virtual void OnEndFrame() {}

    World& world() const { return world_; }

private:
    World& world_;
};

} // namespace pb
