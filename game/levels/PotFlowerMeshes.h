#pragma once
#include <memory>
#include <vector>

namespace pb {
class Mesh;
}

namespace game {

/// Procedural flowers and pots for the level pot's display, by flower type (0 chamomile,
/// 1 chrysanthemum, 2 rose, 3 calla) and growth stage: a later stage is taller, fuller and
/// carries more blooms. Vertex-coloured, standing on y = 0, facing the camera (-z).
namespace potflowers {

inline constexpr int kStages = 8;

/// Meshes of stages 0 .. kStages-1 of a type; made once per process and shared.
const std::vector<std::shared_ptr<pb::Mesh>>& Stages(int type);
/// One pot per type, its rim at y = 0 (the flower stands in it).
const std::vector<std::shared_ptr<pb::Mesh>>& Pots();

} // namespace potflowers
} // namespace game
