#pragma once
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace pb {

class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
}

/// How AddForce changes a body's motion.
enum class ForceMode {
    Force,          ///< continuous (mass × acceleration), acts over the next step
    Acceleration,   ///< continuous, ignoring mass
    Impulse,        ///< instantaneous: velocity changes by impulse / mass
    VelocityChange, ///< instantaneous, ignoring mass
};

/// Freezes of a body's world axes; the values are the ones authored in scene data.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = ((1u << 1) | (1u << 2) | (1u << 3)) | ((1u << 4) | (1u << 5) | (1u << 6)),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~uint32_t(a) & uint32_t(RigidbodyConstraints::FreezeAll));
}
/// True when `set` holds every flag of `flags`.
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

/// Continuous detection sweeps fast bodies so they cannot pass through thin pins in one step.
enum class CollisionDetection { Discrete, Continuous };

/// A simulated body made of the colliders on its object and on children without a body of
/// their own. Dynamic bodies write their pose to the Transform after every step; a pose
/// written by code teleports them (velocity kept). Kinematic bodies follow their Transform
/// and push dynamic bodies with the velocity of that motion.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float kg);
    /// Linear drag in 1/s: speed decays like e^(-drag·t).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& m);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    /// Replaces the whole set of freezes at once; frozen velocity components become zero.
    void SetConstraints(RigidbodyConstraints flags);
    CollisionDetection collisionDetection() const { return detection_; }
    void SetCollisionDetection(CollisionDetection mode);

    /// World velocity; frozen axes read zero.
    glm::vec3 velocity() const;
    /// Sets the world velocity (frozen components are dropped) and wakes the body.
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);
    /// Pushes the body (ignored while kinematic); wakes it.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    void WakeUp();
    /// Puts the body to sleep now (velocities zeroed); a touch from a moving body wakes it.
    void Sleep();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    glm::vec3 LinearFactor() const;
    glm::vec3 AngularFactor() const;
    void SettingsChanged(bool structural);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    PhysicsMaterial material_;
    bool kinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetection detection_ = CollisionDetection::Continuous;

    // Motion given before the body exists in the simulation, applied when it is created.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 force_{0.0f};
    bool sleepRequested_ = false;

    PhysicsWorld* physics_ = nullptr;
    physics_detail::BodyRecord* body_ = nullptr;
    bool queued_ = false;
    /// Order in which the physics first heard of it (0: not yet); its body's id.
    uint32_t serial_ = 0;
};

} // namespace pb
