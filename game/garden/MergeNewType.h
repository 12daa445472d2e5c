#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/garden/FlowerModel.h"

#include <vector>

namespace pb {
class MeshFilter;
}

namespace game {

/// The reveal of a first merge: the two merging flowers side by side and the flower they make.
/// Its own animation plays the merge; the stand removes it when the animation finishes.
class MergeNewType : public pb::Component {
  public:
    pb::Handle<pb::MeshFilter> LeftFlower, RightFlower, ResultFlower;
    pb::Handle<pb::MeshFilter> potLeft, potRight, potFinal;
    MeshSet roseStages, chamomileStages, callaStages, chrysanthemumStages, inkognito;
    MeshSet pots;
    std::vector<MeshSet> flowers;
    int type = 0;
    int stage = 0;

    void Init(int type, int stage);
    void FlowerMerge() {}
    void FinishAnim() {}

    void OnDestroy() override;
};

} // namespace game
