#pragma once
#include "engine/core/Event.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/WorldSystem.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace pb {

class Collider;
class FixedJoint;
class GameObject;
class Rigidbody;
enum class ForceMode;

/// What a ray met.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
};

/// The simulation of one World (Bullet underneath). Each fixed step: poses written by code go
/// into the simulation, it steps once, dynamic poses come back to the Transforms, contacts are
/// diffed against the previous step and dispatched (begin, trigger enter, trigger stay, end,
/// trigger exit; in the order of the bodies' ids), then OnPhysicsStep runs. While events are
/// dispatched the world is locked: bodies, colliders and joints that code adds, removes,
/// enables or disables change in the simulation right after the dispatch, while everything
/// game code reads (activation, handles, velocities) changes at once.
class PhysicsWorld final : public WorldSystem {
public:
    struct Def {
        glm::vec3 gravity{0.0f, -9.81f, 0.0f};
        /// Contact points farther apart than this do not count as touching.
        float contactSlop = 0.005f;
        /// A body slower than these (m/s, rad/s) for 2 s falls asleep.
        float sleepLinear = 0.8f;
        float sleepAngular = 1.0f;
        int solverIterations = 10;
    };

    explicit PhysicsWorld(World& world) : PhysicsWorld(world, Def{}) {}
    PhysicsWorld(World& world, const Def& def);
    ~PhysicsWorld() override;

    void OnFixedStep(float dt) override;

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);
    float contactSlop() const { return slop_; }
    void SetContactSlop(float slop) { slop_ = slop; }

    PhysicsLayers& layers() { return layers_; }
    const PhysicsLayers& layers() const { return layers_; }
    /// Re-reads the layer of the bodies of `object` now (every step notices it anyway).
    void RefreshLayer(GameObject& object);

    /// Closest hit along a ray of at most `maxDistance` (infinity allowed); `layerMask` bit i
    /// admits layer i. Triggers are hit unless `hitTriggers` is false. Rays starting inside a
    /// volume do not hit it.
    std::optional<RaycastHit> RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      uint32_t layerMask = ~0u, bool hitTriggers = true);
    /// Every hit along the ray, nearest first.
    std::vector<RaycastHit> RayCastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       uint32_t layerMask = ~0u, bool hitTriggers = true);

    /// Per-physics-step hook, after the contact events of the step.
    Event<> OnPhysicsStep;

    /// Takes every body out of Bullet and puts it back in the order of the ids, after the
    /// broadphase and the solver have forgotten all that went before: from here on the
    /// simulation depends only on the bodies there are now, not on those that came and went
    /// (a level played alone or after others steps the same). Not while events are dispatched.
    void Restage();

    /// True while contact and trigger events are being dispatched.
    bool locked() const { return locked_; }
    /// Bodies and joints in the simulation (for tests and diagnostics).
    size_t bodyCount() const;
    size_t jointCount() const;
    uint64_t stepCount() const { return steps_; }

private:
    struct Impl;
    friend class Collider;
    friend class FixedJoint;
    friend class Rigidbody;

    void Enable(Collider& c);
    void Disable(Collider& c);
    void Changed(Collider& c);
    void Resized(Collider& c);
    void Enable(Rigidbody& rb);
    void Disable(Rigidbody& rb);
    void Changed(Rigidbody& rb, bool structural);
    void Enable(FixedJoint& j);
    void Disable(FixedJoint& j);

    glm::vec3 Velocity(const Rigidbody& rb) const;
    void SetVelocity(Rigidbody& rb, const glm::vec3& v);
    glm::vec3 AngularVelocity(const Rigidbody& rb) const;
    void SetAngularVelocity(Rigidbody& rb, const glm::vec3& w);
    void AddForce(Rigidbody& rb, const glm::vec3& f, ForceMode mode);
    void WakeUp(Rigidbody& rb);
    void Sleep(Rigidbody& rb);
    bool IsSleeping(const Rigidbody& rb) const;

    void Flush();
    void Dispatch();

    std::unique_ptr<Impl> impl_;
    PhysicsLayers layers_;
    float slop_;
    bool locked_ = false;
    uint64_t steps_ = 0;
};

} // namespace pb
