/*
 * Keeps activation consistent down a tree of objects and turns its changes into component hooks.
 * SetActive recomputes the effective state, and Activate or Deactivate then handles this object's
 * components before its children. Hooks may change the same state while a loop runs, so flags are
 * set before the hooks and tested again after them.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace pb {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {
    RegisterIn(world.slots());
    ++world_.liveObjects_;
}

// Children go first, while this object's components and transform still exist. All component slots
// are released before the first component is destroyed.
GameObject::~GameObject() {
    children_.clear();
    for (auto& c : components_) c->ReleaseSlot();
    components_.clear();
    ReleaseSlot();
    --world_.liveObjects_;
}

Scene* GameObject::scene() const { return scene_; }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

// Acts only on a change of the effective state: switching on a child of an inactive parent sets
// activeSelf_ but runs no hooks.
void GameObject::UpdateActiveInHierarchy() {
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool now = activeSelf_ && !destroyed_ && parentActive;
    if (now == activeInHierarchy_) return;
    if (now)
        Activate();
    else
        Deactivate();
}

void GameObject::Activate() {
    activeInHierarchy_ = true;
    ++world_.hierarchyVersion_;
    // Awake may add components, so the size is read afresh each round. Attach has already woken
    // such a newcomer, and its flags keep the loop from repeating the hooks.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (!activeInHierarchy_) return; // Awake switched the object off again
        if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_) EnableComponent(c);
        if (!activeInHierarchy_) return;
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        if (!activeInHierarchy_) return;
        children_[i]->UpdateActiveInHierarchy();
    }
}

void GameObject::Deactivate() {
    activeInHierarchy_ = false;
    ++world_.hierarchyVersion_;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // Routines end before OnDisable runs, even those of a disabled component.
        world_.routines().KillOwner(&c);
        if (c.enabledCalled_) DisableComponent(c);
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy();
}

void GameObject::EnableComponent(Component& c) {
    c.enabledCalled_ = true;
    ++world_.hierarchyVersion_;
    world_.Register(c);
    c.OnEnable();
    // OnEnable may have disabled the component again, which clears enabledCalled_; Start is then
    // not queued.
    if (!c.started_ && c.enabledCalled_) world_.QueueStart(c);
}

void GameObject::DisableComponent(Component& c) {
    c.enabledCalled_ = false;
    ++world_.hierarchyVersion_;
    world_.Unregister(c);
    c.OnDisable();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.owner_ = this;
    ref.typeIndex_ = detail::ComponentTypeIndex(typeid(ref));
    ++world_.hierarchyVersion_;
    ref.RegisterIn(world_.slots());
    components_.push_back(std::move(c));
    // On an inactive object Awake is left to the first Activate.
    if (!activeInHierarchy_) return;
    ref.awoken_ = true;
    ref.Awake();
    if (activeInHierarchy_ && ref.enabled_ && !ref.enabledCalled_ && !ref.destroyed_) EnableComponent(ref);
}

// Only flags and slots change here, with no hooks; the flag makes UpdateActiveInHierarchy yield
// inactive from then on.
void GameObject::MarkDestroyed() {
    destroyed_ = true;
    InvalidateSlot();
    for (auto& c : components_) {
        c->destroyed_ = true;
        c->InvalidateSlot();
    }
    for (auto& ch : children_) ch->MarkDestroyed();
}

GameObject* GameObject::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& ch : children_) {
        if (ch->destroyed_ || ch->name_ != head) continue;
        if (slash == std::string_view::npos) return ch.get();
        // Siblings may share a name: for "a/b", if the first "a" has no "b", the search goes on to
        // the next "a".
        if (GameObject* g = ch->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

} // namespace pb
