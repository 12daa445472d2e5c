#pragma once
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Event.h"

namespace pb {
class Animator;
}

namespace game {

// Animation state hooks of the garden: each turns the entry of the state it is attached to into
// a notification on one list shared by every instance.

/// The box's opening has reached the state where the flower replaces it.
class OpenFlowerBox : public pb::StateBehaviour {
  public:
    static pb::Event<pb::Animator&> OnBoxOpen;
    void OnStateEnter(pb::Animator& animator, const std::string& state) override;
};

/// Attached to the box's tap state; it has no behaviour.
class OpenFlowerBoxTap : public pb::StateBehaviour {};

/// The reveal's two flowers meet.
class FlowerMarge : public pb::StateBehaviour {
  public:
    static pb::Event<> OnFlowerMerge;
    void OnStateEnter(pb::Animator& animator, const std::string& state) override;
};

/// The reveal has finished.
class FinishMergeFlower : public pb::StateBehaviour {
  public:
    static pb::Event<> OnFlowerMergeFinish;
    void OnStateEnter(pb::Animator& animator, const std::string& state) override;
};

/// The watering can starts a pour.
class WateringBehavior : public pb::StateBehaviour {
  public:
    static pb::Event<> OnWateringPour;
    void OnStateEnter(pb::Animator& animator, const std::string& state) override;
};

/// Registers the hooks under their names; before any garden controller is loaded.
void RegisterGardenStateHooks();

} // namespace game
