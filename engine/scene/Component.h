#pragma once
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <glm/glm.hpp>

namespace pb {

class GameObject;
class Transform;
class World;
class Collider;

/// What a contact hook is told about the other body.
struct ContactInfo {
    Collider* other = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float relativeSpeed = 0;
};

/// A pointer (mouse or touch) event delivered to the object under it.
struct PointerEvent {
    int touchId = 0;
    glm::vec2 position{0.0f}; ///< screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec3 worldPoint{0.0f}; ///< where the press ray hit, for world objects
};

/// Behaviour attached to a game object. Lifecycle: Awake (first activation), OnEnable,
/// Start (before its first Update), Update / LateUpdate / FixedUpdate, OnDisable, OnDestroy.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnContactBegin(const ContactInfo&) {}
    virtual void OnContactEnd(const ContactInfo&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}

    /// Runs the routine at once up to its first wait; it belongs to this component and ends
    /// silently when the object is deactivated or destroyed.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    /// Calls `fn` after `seconds` of scaled time, unless the object is deactivated first.
    RoutineId Invoke(std::function<void()> fn, float seconds);

    template <typename T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class World;
    static Routine InvokeAfter(std::function<void()> fn, float seconds);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    int listIndex_ = -1;
};

} // namespace pb
