/*
 * Forwards the entry of an animation state to a static event, so listeners subscribe to the class
 * and need no pointer to the animator's hook objects.
 */
#include "game/garden/GardenStateHooks.h"

namespace game {

// Shared by all boxes, so the animator is passed along to let a listener tell which one opened.
pb::Event<pb::Animator&> OpenFlowerBox::OnBoxOpen;
pb::Event<> FlowerMarge::OnFlowerMerge;
pb::Event<> FinishMergeFlower::OnFlowerMergeFinish;
pb::Event<> WateringBehavior::OnWateringPour;

void OpenFlowerBox::OnStateEnter(pb::Animator& animator, const std::string&) {
    OnBoxOpen.Notify(animator);
}
void FlowerMarge::OnStateEnter(pb::Animator&, const std::string&) {
    OnFlowerMerge.Notify();
}
void FinishMergeFlower::OnStateEnter(pb::Animator&, const std::string&) {
    OnFlowerMergeFinish.Notify();
}
void WateringBehavior::OnStateEnter(pb::Animator&, const std::string&) {
    OnWateringPour.Notify();
}

// The strings are the names under which the hooks are looked up, so renaming a class must leave
// them unchanged.
void RegisterGardenStateHooks() {
    pb::StateBehaviours::Register<OpenFlowerBox>("OpenFlowerBox");
    pb::StateBehaviours::Register<OpenFlowerBoxTap>("OpenFlowerBoxTap");
    pb::StateBehaviours::Register<FlowerMarge>("FlowerMarge");
    pb::StateBehaviours::Register<FinishMergeFlower>("FinishMergeFlower");
    pb::StateBehaviours::Register<WateringBehavior>("WateringBehavior");
}

} // namespace game
