#pragma once
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <type_traits>
#include <typeinfo>
#include <vector>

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

    /// A small number per component class, the same for every component of that class.
    uint32_t typeIndex() const { return typeIndex_; }

private:
    friend class GameObject;
    friend class World;
    uint32_t typeIndex_ = UINT32_MAX; ///< given when attached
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

namespace detail {

/// The number of a component class, given on first sight (main thread).
uint32_t ComponentTypeIndex(const std::type_info& type);

/// Whether components of each class are a T, by class number: learnt with one dynamic_cast
/// per class and T, so look-ups on hot paths (layout, drawing, routing) cast no more.
template <typename T>
bool IsA(const Component& c) {
    static std::vector<int8_t> known; // 0 not asked yet, 1 is a T, 2 is not
    const uint32_t i = c.typeIndex();
    if (i == UINT32_MAX) return dynamic_cast<const T*>(&c) != nullptr;
    if (i >= known.size()) known.resize(size_t(i) + 1, 0);
    if (known[i] == 0) known[i] = dynamic_cast<const T*>(&c) ? 1 : 2;
    return known[i] == 1;
}

/// `c` as a T, or null.
template <typename T>
T* As(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
        return IsA<T>(*c) ? static_cast<T*>(c) : nullptr;
    else
        return IsA<T>(*c) ? dynamic_cast<T*>(c) : nullptr;
}

} // namespace detail

} // namespace pb
