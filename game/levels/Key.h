#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

namespace pb {
class Animator;
}

namespace game {

/// A collectable a ball picks up on touch; the level panel flies it away and keeps it.
/// Hidden from the start in a level whose key was already taken.
class Key : public GameElement, public IInteractableElement {
public:
    static pb::Event<Key&> OnCollect;

    /// The key's animation; taken from its own object when not set.
    pb::Handle<pb::Animator> animator;

    bool Interactable() const override { return interactable; }
    void SetInteractable(bool v) override { interactable = v; }

    void Init() override;
    /// Fire the animation triggers "Play" and "Stop".
    void Play();
    void Stop();

    void OnTriggerEnter(pb::Collider& other) override;

private:
    bool interactable = false;
};

} // namespace game
