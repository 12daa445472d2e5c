#pragma once
#include "engine/render/MeshData.h"

#include <memory>
#include <vector>

namespace pb {
class Mesh;
}

namespace game {

using MeshSet = std::vector<std::shared_ptr<pb::Mesh>>;

/// Builds the garden's potted flowers in code, by type (0 chamomile, 1 chrysanthemum, 2 rose,
/// 3 calla, 4 incognito) and growth stage: each stage stands taller, carries more and fuller
/// blooms with more petals and deeper colour. Vertex-coloured, facing the camera (-z).
class FlowerModel {
  public:
    static constexpr int kTypes = 5;
    /// Height of a pot's soil above its base: the flower mesh stands there.
    static constexpr float kSoilHeight = 1.14f;

    /// Stages of a type's mesh set: every stage a merge can reach, from 0.
    static int StageCount(int type);
    /// The plant alone, its stem rising from y = 0.
    static pb::MeshData Flower(int type, int stage);
    /// The pot of a type, its base on y = 0 and its soil at kSoilHeight.
    static pb::MeshData Pot(int type);

    /// The meshes of every stage of a type, built once per process and shared.
    static const MeshSet& Stages(int type);
    /// One pot per type.
    static const MeshSet& Pots();
};

} // namespace game
