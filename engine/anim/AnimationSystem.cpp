/*
 * Keeps a list of the active animated components and evaluates them once per late frame. Each
 * component stores a pointer to its system and its own slot in the list, so leaving needs no
 * search. Components may join or leave while the list is being walked: a leaver's slot is only set
 * to null, and Compact closes the gaps once no walk is running.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/scene/World.h"

namespace pb {

AnimatedComponent::~AnimatedComponent() {
    // The list holds raw pointers, so a component must be out of it before its memory goes.
    LeaveSystem();
}

void AnimatedComponent::JoinSystem() {
    if (system_) return;
    if (auto* s = world().GetSystem<AnimationSystem>()) s->Add(*this);
}

void AnimatedComponent::LeaveSystem() {
    if (system_) system_->Remove(*this);
}

// Picks up components that were already active before the system existed, for which JoinSystem
// found nothing to join.
AnimationSystem::AnimationSystem(World& world) : WorldSystem(world) {
    std::vector<AnimatedComponent*> found;
    for (auto& scene : world.scenes())
        for (auto& root : scene->roots())
            root->GetComponentsInChildren(found);
    for (AnimatedComponent* c : found)
        if (c->isActiveAndEnabled()) Add(*c);
}

AnimationSystem::~AnimationSystem() {
    for (AnimatedComponent* c : list_)
        if (c) {
            // Components can outlive the system; with the pointer cleared, their later LeaveSystem
            // does nothing.
            c->system_ = nullptr;
            c->systemIndex_ = -1;
        }
}

void AnimationSystem::Add(AnimatedComponent& c) {
    c.system_ = this;
    c.systemIndex_ = static_cast<int>(list_.size());
    list_.push_back(&c);
}

void AnimationSystem::Remove(AnimatedComponent& c) {
    if (c.systemIndex_ >= 0 && static_cast<size_t>(c.systemIndex_) < list_.size() &&
        list_[c.systemIndex_] == &c) {
        // Erasing here would shift later components under a running walk and make their stored
        // slots wrong.
        list_[c.systemIndex_] = nullptr;
        holes_ = true;
    }
    c.system_ = nullptr;
    c.systemIndex_ = -1;
    Compact();
}

void AnimationSystem::Compact() {
    if (walking_ > 0 || !holes_) return;
    std::erase(list_, nullptr);
    // Slots must match positions again: after A, null, C closes up, C moves from 2 to 1.
    for (size_t i = 0; i < list_.size(); ++i)
        list_[i]->systemIndex_ = static_cast<int>(i);
    holes_ = false;
}

void AnimationSystem::OnLateFrame(float dt) {
    const float unscaled = world().clock().unscaledDeltaTime();
    ++walking_;
    // The count is fixed up front, so components added during the walk wait for the next frame.
    // Indexing also survives the list reallocating when they are added.
    const size_t n = list_.size();
    for (size_t i = 0; i < n; ++i) {
        AnimatedComponent* c = list_[i];
        if (c && c->isActiveAndEnabled()) c->Evaluate(c->unscaledTime ? unscaled : dt);
    }
    --walking_;
    Compact();
}

} // namespace pb
