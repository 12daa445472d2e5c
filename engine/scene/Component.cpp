/*
 * Links a component to its owner's activation and to the world's routine runner. Routines are
 * started with the component's address as owner key, the same key GameObject::Deactivate uses to
 * kill them.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <typeindex>
#include <unordered_map>

namespace pb {

uint32_t detail::ComponentTypeIndex(const std::type_info& type) {
    static std::unordered_map<std::type_index, uint32_t> numbers;
    // The size is read before the insertion, so classes are numbered 0, 1, 2 and so on; a known
    // class keeps its number.
    return numbers.try_emplace(std::type_index(type), uint32_t(numbers.size())).first->second;
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

// On an inactive object only the flag changes, and Activate reads it later. Disabling a component
// does not end its routines.
void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) return;
    if (e && !enabledCalled_)
        owner_->EnableComponent(*this);
    else if (!e && enabledCalled_)
        owner_->DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine r) {
    // A routine of an inactive object would never be killed by its deactivation: refuse it.
    if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) return 0;
    return world().routines().Start(std::move(r), this);
}

void Component::StopRoutine(RoutineId id) {
    if (id) world().routines().Kill(id);
}

void Component::StopAllRoutines() { world().routines().KillOwner(this); }

// The callback is taken by value so that it lives in the coroutine frame during the wait.
Routine Component::InvokeAfter(std::function<void()> fn, float seconds) {
    co_await Seconds{seconds};
    if (fn) fn();
}

RoutineId Component::Invoke(std::function<void()> fn, float seconds) {
    return StartRoutine(InvokeAfter(std::move(fn), seconds));
}

} // namespace pb
