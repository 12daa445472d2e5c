/*
 * Dresses a merge scene with meshes: two flowers of one stage, the next stage as the result, and
 * matching pots. Init does the work and subscribes to the merge events, and OnDestroy drops those
 * subscriptions because their callbacks hold a raw pointer to this object.
 */
#include "game/garden/MergeNewType.h"

#include "engine/render/MeshRenderer.h"
#include "game/garden/GardenStateHooks.h"

namespace game {

namespace {

// An index outside the set clears the mesh, so a result past the last stage shows nothing.
void Show(const pb::Handle<pb::MeshFilter>& filter, const MeshSet& set, int index) {
    if (pb::MeshFilter* f = filter.Get())
        f->SetMesh(index >= 0 && size_t(index) < set.size() ? set[size_t(index)] : nullptr);
}

} // namespace

void MergeNewType::Init(int type_, int stage_) {
    type = type_;
    stage = stage_;
    // The check lets Init run again without a second subscription.
    if (!FlowerMarge::OnFlowerMerge.IsSubscribed(this))
        FlowerMarge::OnFlowerMerge.Subscribe([this] { FlowerMerge(); }, this);
    if (!FinishMergeFlower::OnFlowerMergeFinish.IsSubscribed(this))
        FinishMergeFlower::OnFlowerMergeFinish.Subscribe([this] { FinishAnim(); }, this);
    // The order here is the flower type number: 0 is chamomile, 3 is calla.
    flowers = {chamomileStages, chrysanthemumStages, roseStages, callaStages, inkognito};
    if (type < 0 || size_t(type) >= flowers.size()) return;
    const MeshSet& set = flowers[size_t(type)];
    Show(LeftFlower, set, stage);
    Show(RightFlower, set, stage);
    Show(ResultFlower, set, stage + 1);
    Show(potLeft, pots, type);
    Show(potRight, pots, type);
    Show(potFinal, pots, type);
}

void MergeNewType::OnDestroy() {
    FlowerMarge::OnFlowerMerge.UnsubscribeOwner(this);
    FinishMergeFlower::OnFlowerMergeFinish.UnsubscribeOwner(this);
}

} // namespace game
